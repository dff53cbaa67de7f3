#pragma once
// Sub-sample values of a measurement field (up to four, say the cubes of one concrete sample): their
// average, the rounding it is shown with, and the check of typed values.

#include <QString>
#include <QStringList>
#include <array>

inline constexpr int kMaxSubSamples = 4;

// The sum of the values over the number of them that are not 0; 0 when all are 0.
double Sub_Sample_Average(const std::array<double, kMaxSubSamples>& values);

// A real average as the field shows it, half to even: above 1,000,000 a whole number; from 1 up,
// one decimal less than its integer digits (345.678 -> 345.68, 5.4 -> 5); below 1, six decimals.
double Round_Sub_Sample_Average(double x);

// The field's text for the average: kind 1 (integer) the average rounded to a whole number, kind 2
// (real) Round_Sub_Sample_Average.
QString Sub_Sample_Field_Text(int fieldType, double average);

// Whether every typed value may be taken: kind 1 a whole number of 0 or more, kind 2 a number of 0
// or more; other kinds take anything. Hidden edits count, as they hold the stored values.
bool Sub_Sample_Values_Valid(int fieldType, const QStringList& texts);

// A typed value as written to the workbook and kept: kind 1 an integer, else a real; 0 when not a
// number.
double Sub_Sample_Value(int fieldType, const QString& text);
