#include "core/types/rounding.h"

#include <algorithm>
#include <cmath>

namespace {
// How close to a whole number (or a half) a quotient must lie to be taken as exactly that. Noise of
// a few operations on decimal inputs is a few units of 1e-16 relative; anything that decides a step
// is far above this.
double noiseTolerance(double q) {
    return std::max(1e-9, std::fabs(q) * 1e-12);
}

// The quotient snapped to the nearest multiple of 0.5 when it lies within noise of it.
double snapped(double q) {
    const double half = std::round(q * 2.0) / 2.0;
    return std::fabs(q - half) <= noiseTolerance(q) ? half : q;
}

// n * step, written so that n * 0.01 gives the double nearest the decimal result (235 -> 2.35).
double multiple(double n, double step) {
    if (step < 1.0) {
        const double inverse = 1.0 / step;
        const double whole = std::round(inverse);
        if (std::fabs(inverse - whole) <= noiseTolerance(inverse))
            return n / whole;
    }
    return n * step;
}
} // namespace

qint64 Delphi_Round(double value) {
    const double v = snapped(value);
    const double fl = std::floor(v);
    const double frac = v - fl;
    qint64 r = qint64(fl);
    if (frac > 0.5 || (frac == 0.5 && (r % 2 != 0)))
        ++r;
    return r;
}

qint64 Trunc_Exact(double value) {
    const double whole = std::round(value);
    if (std::fabs(value - whole) <= noiseTolerance(value))
        return qint64(whole);
    return qint64(std::trunc(value));
}

qint64 Trunc_Hundredths(double value) {
    return Trunc_Exact(value * 100.0);
}

double Round_By(const QString& rule, double value, double step) {
    if (step == 0.0)
        step = 0.01;
    step = std::fabs(step);
    const double q = snapped(std::fabs(value / step));
    const double whole = std::floor(q);
    double n;
    if (rule == QLatin1String("U"))
        n = whole + 1.0;
    else if (rule == QLatin1String("D"))
        n = whole;
    else
        n = q - whole >= 0.5 ? whole + 1.0 : whole;
    const double result = multiple(n, step);
    return value < 0 ? -result : result;
}
