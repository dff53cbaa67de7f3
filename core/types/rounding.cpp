#include "core/types/rounding.h"

#include <cmath>
#include <limits>

namespace {
// How close to a whole number (or a half) a quotient must lie to be taken as exactly that: a few
// units in the last place of the quotient. A decimal input divided by a decimal step is off by at
// most about three units; the slack covers the few sums and products callers do first. A fixed
// absolute tolerance would be far too wide at ordinary sizes (3.4999999999 is not a half).
constexpr double kNoiseUlps = 8;

double noiseTolerance(double q) {
    const double a = std::fabs(q);
    return kNoiseUlps * (std::nextafter(a, std::numeric_limits<double>::infinity()) - a);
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
// A whole double as an integer: NaN gives 0 and a value beyond the 64-bit range its nearest end,
// where a bare conversion would be undefined.
qint64 toInt64(double whole) {
    if (std::isnan(whole))
        return 0;
    // 2^63 is exactly representable; the largest integer below it is not a double.
    constexpr double limit = 9223372036854775808.0;
    if (whole >= limit)
        return std::numeric_limits<qint64>::max();
    if (whole < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}
} // namespace

qint64 Delphi_Round(double value) {
    const double v = snapped(value);
    const double fl = std::floor(v);
    const double frac = v - fl;
    if (!std::isfinite(v) || std::fabs(fl) >= 9007199254740992.0) // no fraction left to round
        return toInt64(fl);
    qint64 r = qint64(fl);
    if (frac > 0.5 || (frac == 0.5 && (r % 2 != 0)))
        ++r;
    return r;
}

qint64 Trunc_Exact(double value) {
    const double whole = std::round(value);
    if (std::fabs(value - whole) <= noiseTolerance(value))
        return toInt64(whole);
    return toInt64(std::trunc(value));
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
