#pragma once
// Cleaning of typed numbers, reading a number with a default, cutting a text into pieces and
// finding the word before a position. The decimal separator of the cleaning routines is the one of
// the format setting; reading a number takes "." and "," alike.

#include <QString>
#include <QVariantList>

void Remove_Commas(const QString& text, QString& result);
// The text without its trailing blanks (and other characters up to the blank).
QString Trim_Right(const QString& text);
// Keeps the characters of a decimal number: digits, "-" and the decimal separator; a text starting
// with "$" (a hexadecimal value) keeps "$" and then the digits, "A" to "F" and the separator.
void Clean_Float_Str(const QString& text, QString& result);
// Keeps digits and "-"; a text starting with "$" keeps "$" and then the digits and "A" to "F".
void Clean_Int_Str(const QString& text, QString& result);
// The number in the text after dropping every character but "-", digits, "." and ","; the default
// for an empty text or when what is left is not one number (nothing left, two separators).
double Str_To_Float_Def(const QString& text, double defaultValue);
// The pieces of a text, each ended by the delimiter (callers end the last one too; a last piece
// without its delimiter is kept as well). Two delimiters in a row give an empty piece.
void Split_To_Var_Array(const QString& text, QChar delimiter, QVariantList& result);
// The word that ends at a 1-based position: scanning leftwards, blanks before the first non-blank
// are collected, the next blank after it stops, and a delimiter other than blank or #0 always stops.
void Get_Last_Word(const QString& text, QChar delimiter, int position, QString& result);
