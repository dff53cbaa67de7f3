#pragma once
// The points of the gradation and grading charts, without widgets: a curve's points by sieve
// position, and where each lands on the x axis ("Sieve No.", "Sieve Size" or "Log(Sieve Size)").
// A sieve without a positive size has no place on the logarithmic axis: it is left out of the curve
// and counted, so the chart can say so.

#include <QList>
#include <QString>
#include <vector>

// One point of a curve: the percentage at a sieve position (0 the smallest sieve of the type).
struct TChart_Info_Obj {
    double Val = 0;
    int X = 0;
    unsigned Color = 0; // RGB chosen by the producer of the point
};
// One curve: its points in sieve order, and the quantity of the aggregate it belongs to.
struct TSeries_Object {
    QList<TChart_Info_Obj> Lst;
    double Weight = 0;
};

enum ChartXChoice { kXSieveNo = 0, kXSieveSize = 1, kXLogSieveSize = 2 };

// The x of a sieve position; false when the logarithmic axis has no place for it.
bool Chart_X(int choice, int position, int gradeTbl, double* x);

struct ChartPoint {
    double x = 0, y = 0;
    QString label; // the optimum's x as text
};
struct ChartCurve {
    std::vector<ChartPoint> points;
    int leftOut = 0; // sieves without a positive size on the logarithmic axis
};
// A curve's points at their x. byOrder: placed one after the other at 0, 1, 2 ... and labelled with
// their x as text (the grading chart's optimum curve).
ChartCurve Chart_Curve(const QList<TChart_Info_Obj>& points, int choice, int gradeTbl, bool byOrder = false);
// The x as the label shows it.
QString Chart_X_Text(double x);
