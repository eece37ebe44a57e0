// angles.cpp -- angle wrapping and time interpolation.
#include "engine/core/angles.h"

#include <cmath>

double lerpByTime(uint32_t total, uint32_t elapsed, double from, double to)
{
    if (total == 0)
        return to;
    return from + (to - from) * (double(elapsed) / double(total));
}

float wrapAngle(float degrees)
{
    float r;
    // Whole turns are removed through an int where the angle fits one; past
    // that a float holds only whole degrees, and fmod is exact on them.
    if (std::fabs(degrees) < 2147483520.0f) {
        const int32_t i = int32_t(degrees);
        r = degrees + float((i % 360) - i);
    } else if (std::isfinite(degrees)) {
        r = float(std::fmod(double(degrees), 360.0));
    } else {
        return degrees - degrees; // NaN for NaN and the infinities
    }
    if (r > 180.0f)
        return r - 360.0f;
    if (r < -180.0f)
        return r + 360.0f;
    return r;
}

float closestAngle(float a, float reference)
{
    if (a == 0.0f || a != a)
        return a;
    const float other = a > 0.0f ? a - 360.0f : a + 360.0f;
    return std::fabs(other - reference) < std::fabs(a - reference) ? other : a;
}

void wrapAnglesTowards(const Math::Vector3D& reference, const Math::Vector3D& angles, bool normalizeOnly,
                       Math::Vector3D* out)
{
    if (!out)
        return;
    Math::Vector3D r(wrapAngle(angles.x), wrapAngle(angles.y), wrapAngle(angles.z));
    if (!normalizeOnly) {
        r.x = closestAngle(r.x, wrapAngle(reference.x));
        r.y = closestAngle(r.y, wrapAngle(reference.y));
        r.z = closestAngle(r.z, wrapAngle(reference.z));
    }
    *out = r;
}

Math::Vector3D wrapAnglesTowards(const Math::Vector3D& reference, const Math::Vector3D& angles,
                                 bool normalizeOnly)
{
    Math::Vector3D out;
    wrapAnglesTowards(reference, angles, normalizeOnly, &out);
    return out;
}

Math::Vector3D wrapAnglesTowards(const Math::Vector3D& reference, const Math::Vector3D& angles)
{
    return wrapAnglesTowards(reference, angles, false);
}
