/*
 * Places curve points on the chosen x axis, using the SIZE of each sieve in the grading table.
 */
#include "production/grading/grading_chart.h"

#include "core/values/value_readers.h"

#include <cmath>

bool Chart_X(int choice, int position, int gradeTbl, double* x) {
    if (choice == kXSieveNo) {
        *x = position;
        return true;
    }
    // A size left at 0 is still plotted by sieve size, but has no logarithm.
    double size = 0;
    Get_Val_Fld_Real(gradeTbl, position, QStringLiteral("SIZE"), size);
    if (choice == kXSieveSize) {
        *x = size;
        return true;
    }
    if (size <= 0)
        return false;
    *x = std::log10(size);
    return true;
}

QString Chart_X_Text(double x) {
    return QString::number(x, 'g', 6);
}

ChartCurve Chart_Curve(const QList<TChart_Info_Obj>& points, int choice, int gradeTbl, bool byOrder) {
    ChartCurve c;
    for (const TChart_Info_Obj& p : points) {
        double x = 0;
        if (!Chart_X(choice, p.X, gradeTbl, &x)) {
            ++c.leftOut;
            continue;
        }
        // The count of points kept so far is the next place, so a left-out sieve leaves no gap: on
        // the logarithmic axis, sizes 0, 10 and 100 give places 0 and 1, labelled 1 and 2.
        if (byOrder)
            c.points.push_back({double(c.points.size()), p.Val, Chart_X_Text(x)});
        else
            c.points.push_back({x, p.Val, {}});
    }
    return c;
}
