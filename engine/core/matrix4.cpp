// matrix4.cpp -- axis rotations, products and Euler-angle read-back of Matrix4.
#include "engine/core/matrix4.h"

#include "engine/core/math.h"

#include <cmath>
#include <cstring>

namespace {

// An angle in degrees as the engine writes it: the radians rounded to single,
// then times the radian factor.
float degreesOf(double radians) { return float(radians) * Math::kRadToDeg; }

// Sine and cosine of v as floats, taken in double precision.
float sinOf(float v) { return float(std::sin(double(v))); }
float cosOf(float v) { return float(std::cos(double(v))); }

// t held to [-1, 1]: an orthonormal matrix off by rounding may carry a sine
// a hair above 1, which would make sqrt(1 - t^2) and so the angles NaN.
float heldSine(float t) { return t > 1.0f ? 1.0f : t < -1.0f ? -1.0f : t; }

// sqrt(1 - t^2) of the held sine.
float cosFromSin(float t)
{
    t = heldSine(t);
    return Math::rootOf(1.0f - t * t);
}

} // namespace

namespace Math {

Matrix4::Matrix4() { setIdentity(); }

Matrix4::Matrix4(const float* elements)
{
    setIdentity();
    if (!elements)
        return;
    std::memcpy(m, elements, sizeof m);
    makeAffine();
}

Matrix4::Matrix4(const Vector3D* translation)
{
    setIdentity();
    if (translation) {
        m[12] = translation->x;
        m[13] = translation->y;
        m[14] = translation->z;
    }
}

void Matrix4::setIdentity()
{
    std::memset(m, 0, sizeof m);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void Matrix4::setTranslation(const Vector3D* translation)
{
    std::memset(m, 0, sizeof m);
    if (translation)
        *this = Matrix4(translation);
}

void Matrix4::copyTo(float* out) const { copyTo(out, false); }

void Matrix4::copyTo(float* out, bool transpose) const
{
    if (!out)
        return;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[transpose ? 4 * r + c : 4 * c + r] = m[4 * c + r];
}

void Matrix4::setRotation(float degrees, char axis)
{
    setIdentity();
    const bool aboutX = axis == 'X' || axis == 'x';
    const bool aboutY = axis == 'Y' || axis == 'y';
    const bool aboutZ = axis == 'Z' || axis == 'z';
    if (degrees == 0.0f || !(aboutX || aboutY || aboutZ))
        return;
    const float a = degrees * kDegToRad;
    const float c = cosOf(a), s = sinOf(a);
    if (aboutX) {
        m[5] = c; m[6] = s;
        m[9] = -s; m[10] = c;
    } else if (aboutY) {
        m[0] = c; m[2] = -s;
        m[8] = s; m[10] = c;
    } else {
        m[0] = c; m[1] = s;
        m[4] = -s; m[5] = c;
    }
}

void Matrix4::setAxisAngle(float radians, const Vector3D* axis)
{
    std::memset(m, 0, sizeof m);
    if (!axis)
        return;
    m[15] = 1.0f;
    const float c = cosOf(radians), s = sinOf(radians);
    const float length = rootOf(axis->x * axis->x + axis->y * axis->y + axis->z * axis->z);
    if (isZero(length)) {
        m[0] = m[5] = m[10] = c;
        return;
    }
    const float inv = float(1.0 / double(length));
    const float kx = Math::snapToZero(axis->x * inv);
    const float ky = Math::snapToZero(axis->y * inv);
    const float kz = Math::snapToZero(axis->z * inv);
    const float t = 1.0f - c;
    m[0] = kx * kx + c * (1.0f - kx * kx);
    m[1] = kx * ky * t + s * kz;
    m[2] = kx * kz * t - s * ky;
    m[4] = kx * ky * t - s * kz;
    m[5] = ky * ky + c * (1.0f - ky * ky);
    m[6] = ky * kz * t + s * kx;
    m[8] = kx * kz * t + s * ky;
    m[9] = ky * kz * t - s * kx;
    m[10] = kz * kz + c * (1.0f - kz * kz);
}

void Matrix4::multiply(const Matrix4* other)
{
    if (!other)
        return;
    Matrix4 result;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[4 * k + r] * other->m[4 * c + k];
            result.m[4 * c + r] = sum;
        }
    *this = result;
}

void Matrix4::toEulerAngles(float* x, float* y, float* z) const
{
    if (!x || !y || !z)
        return;
    const float t = -m[2];
    const float c = cosFromSin(t);
    const double pitch = std::atan2(double(heldSine(t)), double(c));
    if (c <= kTolerance) {
        // Straight up or down only z - x (or z + x) is known: x is taken as
        // 0 and z carries the whole turn about the remaining axis.
        *x = 0.0f;
        *z = degreesOf(std::atan2(double(-m[4]), double(m[5])));
    } else {
        *x = degreesOf(std::atan2(double(m[6]), double(m[10])));
        *z = degreesOf(std::atan2(double(m[1]), double(m[0])));
    }
    *y = degreesOf(pitch);
}

void Matrix4::toEulerAnglesXYZ(float* x, float* y, float* z) const
{
    if (!x || !y || !z)
        return;
    const float v = m[8];
    if (v > kUnitLow && v < kUnitHigh) {
        *x = -degreesOf(std::atan2(double(-m[1]), double(-m[2])));
        *y = 90.0f;
        *z = -0.0f;
    } else if (v > -kUnitHigh && v < -kUnitLow) {
        *x = -degreesOf(std::atan2(double(m[1]), double(m[2])));
        *y = -90.0f;
        *z = -0.0f;
    } else {
        const float b = -float(std::atan2(double(heldSine(v)), double(cosFromSin(v))));
        const float k = float(1.0 / std::cos(double(b)));
        *x = -degreesOf(std::atan2(double(m[9] * k), double(m[10] * k)));
        *y = -degreesOf(b);
        *z = -degreesOf(std::atan2(double(m[4] * k), double(m[0] * k)));
    }
}

void Matrix4::makeAffine()
{
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

void Matrix4::snapToZero()
{
    for (float& e : m)
        e = Math::snapToZero(e);
}

} // namespace Math
