// math.cpp -- scalar functions of the engine's math.
#include "engine/core/math.h"

#include <cmath>

namespace Math {

bool approxEqual(float a, float b)
{
    const float low = a - kTolerance;
    const float high = a + kTolerance;
    // Both bounds are strict, so a difference of exactly kTolerance is not equal.
    return low < b && b < high;
}

float degToRad(float degrees) { return degrees * kDegToRad; }

float radToDeg(float radians) { return radians * kRadToDeg; }

float clamp(float low, float value, float high)
{
    if (value < low)
        return low;
    // Only values below high are returned as is. A value equal to high, or a NaN, yields high.
    if (value < high)
        return value;
    return high;
}

float snapToZero(float x) { return isZero(x) ? 0.0f : x; }

float truncate6(float x)
{
    if (!std::isfinite(x))
        return x;
    double whole = 0;
    const double fraction = std::modf(double(x), &whole);
    // |fraction| < 1, so the product always fits an int.
    const int32_t cut = int32_t(fraction * double(kMillion));
    // Truncation is toward zero. For example, -1.5 splits into whole -1 and fraction -0.5, cut is
    // -500000, and the result is -1.5 again. Digits past the sixth are dropped.
    return float(whole + double(float(cut) * kMicro));
}

float truncateDecimals(float x, int n)
{
    if (!std::isfinite(x))
        return x;
    if (n < 0)
        n = 0;
    // The clamp to 9 keeps power at most 10^9, which fits an int32.
    if (n > 9)
        n = 9;
    double whole = 0;
    const double fraction = std::modf(double(x), &whole);
    const int32_t power = int32_t(std::pow(10.0, n));
    // |fraction| < 1 and power <= 10^9, so the product fits an int.
    const int32_t cut = int32_t(double(power) * fraction);
    return float(whole + double(float(cut) / float(power)));
}

float rootOf(float sumOfSquares) { return float(std::sqrt(double(sumOfSquares))); }

float arcCos(float d)
{
    if (d < -1.0f)
        d = -1.0f;
    if (d > 1.0f)
        d = 1.0f;
    const float rest = 1.0f - d * d;
    // The clamp keeps rest non-negative for sqrt. atan2 of (sqrt(1 - d²), d) gives the angle in
    // 0..π; d = -1 gives π.
    return float(std::atan2(std::sqrt(double(rest)), double(d)));
}

} // namespace Math
