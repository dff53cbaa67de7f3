#pragma once
// The writes of the grading limits curves (XQ_GRD_SPEC) and of the raw materials' sieve analyses
// (XQ_RAW_TEST_RES), with the values both sides share. Values are bound; database errors reach the
// caller.
//
// A test is found by its type, supplier, site, material and a date within kTestDateWindow day of the
// one asked for, so two saves seconds apart are one test.

#include "core/types/datetime.h"

#include <QString>
#include <array>

inline constexpr int kMaxSieves = 13;
// A test is matched by its date within this many days either side.
inline constexpr double kTestDateWindow = 0.0001;

using GradeValues = std::array<double, kMaxSieves>;

// A limits curve: per sieve the maximum, minimum and optimum passing and the weight.
struct GradeCurve {
    int code = 0;
    QString description;
    int gradeType = 0;
    GradeValues max{}, min{}, opt{}, wgt{};
};
// Inserts the curve with every sieve's values.
void Insert_Grade_Curve_Row(const GradeCurve& curve);
// Writes the description, type and the first `sieves` sieves' values of the curve into the stored
// curve of the code; the sieves beyond keep what they hold. The rows changed.
int Update_Grade_Curve_Row(int code, const GradeCurve& curve, int sieves);
// Deletes the curve; the rows changed.
int Delete_Grade_Curve_Row(int code);

// A sieve analysis is kept per type, supplier, supplier's site and raw material.
struct RawTestKey {
    int type = 0, supplier = 0, site = 0, rawMat = 0;
};
struct RawTest {
    DateTime date;
    GradeValues passing{};
    double density = 0;
    QString description;
};
// Inserts the test, registered now.
void Add_Raw_Test(const RawTestKey& key, const RawTest& test);
// The tests of the key within the window of rowDate; returns the rows changed. The date stays.
int Update_Raw_Test(const RawTestKey& key, DateTime rowDate, const RawTest& test);
int Delete_Raw_Test(const RawTestKey& key, DateTime rowDate);
