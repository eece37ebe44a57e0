// quaternion.cpp -- building, combining and reading back rotations.
#include "engine/core/quaternion.h"

#include "engine/core/math.h"

#include <cmath>

namespace Math {

void Quaternion::set(float w_, float x_, float y_, float z_)
{
    w = w_;
    x = x_;
    y = y_;
    z = z_;
    // Because set normalises, set(2, 0, 0, 0) stores the identity (1, 0, 0, 0).
    normalize();
}

void Quaternion::get(float* outW, float* outX, float* outY, float* outZ) const
{
    if (outW)
        *outW = w;
    if (outX)
        *outX = x;
    if (outY)
        *outY = y;
    if (outZ)
        *outZ = z;
}

// Squares are summed in single precision; only the root is taken in double.
float Quaternion::length() const { return rootOf(w * w + x * x + y * y + z * z); }

void Quaternion::normalize()
{
    const float l = length();
    // A zero-length quaternion is left as it is rather than divided by zero.
    if (isZero(l))
        return;
    const float inv = float(1.0 / double(l));
    Quaternion q;
    q.w = w * inv;
    q.x = x * inv;
    q.y = y * inv;
    q.z = z * inv;
    // A unit result is held to [-1, 1] so rounding cannot push a component past it.
    if (isUnitLength(q.length())) {
        q.w = clamp(-1.0f, q.w, 1.0f);
        q.x = clamp(-1.0f, q.x, 1.0f);
        q.y = clamp(-1.0f, q.y, 1.0f);
        q.z = clamp(-1.0f, q.z, 1.0f);
    }
    *this = q;
}

void Quaternion::setEuler(float x_, float y_, float z_)
{
    // A quaternion carries half the rotation angle, so each angle is scaled by the half factor;
    // the product is single precision, widened only for cos and sin.
    const double hx = x_ * kHalfDegToRad, hy = y_ * kHalfDegToRad, hz = z_ * kHalfDegToRad;
    const float cx = float(std::cos(hx)), sx = float(std::sin(hx));
    const float cy = float(std::cos(hy)), sy = float(std::sin(hy));
    const float cz = float(std::cos(hz)), sz = float(std::sin(hz));
    // qz (x) qy (x) qx written out.
    w = cx * cy * cz + sx * sy * sz;
    x = sx * cy * cz - cx * sy * sz;
    y = cx * sy * cz + sx * cy * sz;
    z = cx * cy * sz - sx * sy * cz;
    normalize();
}

void Quaternion::setAxisAngle(const Vector3D* axis, float radians)
{
    *this = Quaternion();
    // The reset just above means each early return leaves the identity.
    if (!axis)
        return;
    const float l = rootOf(axis->x * axis->x + axis->y * axis->y + axis->z * axis->z);
    // A non-unit axis is refused, not normalised: (0, 0, 2) has length 2 and gives the identity.
    if (isZero(l) || !isUnitLength(l))
        return;
    // Half the angle, since the components hold cos and sin of half the rotation.
    const double h = radians * 0.5f;
    const float s = float(std::sin(h));
    w = float(std::cos(h));
    x = s * axis->x;
    y = s * axis->y;
    z = s * axis->z;
    normalize();
}

void Quaternion::toMatrix(Matrix4* out) const
{
    if (!out)
        return;
    float* m = out->m;
    // The components are used as stored, giving the rotation only for a unit quaternion; the 3x3
    // goes in column-major order and the translation is cleared, so all sixteen elements are
    // overwritten.
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[4] = 2.0f * (x * y - w * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z + w * x);
    m[8] = 2.0f * (x * z + w * y);
    m[9] = 2.0f * (y * z - w * x);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[3] = m[7] = m[11] = m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

Quaternion Quaternion::multiply(const Quaternion& q) const
{
    Quaternion r;
    // The product does not commute: a.multiply(b) generally differs from b.multiply(a).
    r.w = w * q.w - x * q.x - y * q.y - z * q.z;
    r.x = w * q.x + x * q.w + y * q.z - z * q.y;
    r.y = w * q.y - x * q.z + y * q.w + z * q.x;
    r.z = w * q.z + x * q.y - y * q.x + z * q.w;
    r.normalize();
    return r;
}

void Quaternion::toAxisAngle(Vector3D* axis, float* radians) const
{
    if (!axis || !radians)
        return;
    // w is the cosine of half the angle, so h is the half angle; h of 0 (w = 1) or of pi (w = -1)
    // writes nothing.
    const float h = arcCos(w);
    if (!(h > 0.0f && h < kPi))
        return;
    const float s = rootOf(x * x + y * y + z * z);
    // With no vector part the answer is angle 0 about +z.
    if (isZero(s)) {
        *radians = 0.0f;
        axis->set(0, 0, 1);
        return;
    }
    *radians = 2.0f * h;
    const float inv = float(1.0 / double(s));
    QOLM_Float3 k(x * inv, y * inv, z * inv);
    k.normalize(); // once more, snapped; a zero length leaves (0, 0, 0)
    axis->set(k.x, k.y, k.z);
}

void Quaternion::toEulerAngles(float* x_, float* y_, float* z_) const
{
    // toMatrix overwrites every element of this identity before the Euler read-back.
    Matrix4 m;
    toMatrix(&m);
    m.toEulerAngles(x_, y_, z_);
}

} // namespace Math
