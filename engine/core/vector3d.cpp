// vector3d.cpp -- operations of Math::Vector3D and QOLM_Float3.
#include "engine/core/vector3d.h"

#include "engine/core/math.h"

namespace {

// Shared by both get methods. Each null pointer skips its component, so get(&x, nullptr, nullptr)
// reads only x.
void writeComponents(float x, float y, float z, float* outX, float* outY, float* outZ)
{
    if (outX)
        *outX = x;
    if (outY)
        *outY = y;
    if (outZ)
        *outZ = z;
}

float dot(const QOLM_Float3& a, const QOLM_Float3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Right-handed cross product; for example, (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
QOLM_Float3 cross(const QOLM_Float3& a, const QOLM_Float3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v times 1/length, each component snapped; the caller checked the length.
QOLM_Float3 scaledUnit(const QOLM_Float3& v, float length)
{
    // The reciprocal is taken once in double, and three multiplies then replace three divisions. A
    // zero length would give infinity, so every caller rules it out first.
    const float inv = float(1.0 / double(length));
    return {Math::snapToZero(v.x * inv), Math::snapToZero(v.y * inv), Math::snapToZero(v.z * inv)};
}

} // namespace

namespace Math {

void Vector3D::get(float* outX, float* outY, float* outZ) const { writeComponents(x, y, z, outX, outY, outZ); }

// Takes no square root, so it suits comparing distances; distance() takes the root of this.
float Vector3D::squaredDistance(const Vector3D* other) const
{
    if (!other)
        return 0;
    const float dx = x - other->x, dy = y - other->y, dz = z - other->z;
    return dx * dx + dy * dy + dz * dz;
}

float Vector3D::distance(const Vector3D* other) const
{
    return other ? rootOf(squaredDistance(other)) : 0.0f;
}

void Vector3D::add(const Vector3D* other)
{
    if (other)
        *this += *other;
}

void Vector3D::truncate6()
{
    x = Math::truncate6(x);
    y = Math::truncate6(y);
    z = Math::truncate6(z);
}

bool Vector3D::operator==(const Vector3D& o) const
{
    return approxEqual(x, o.x) && approxEqual(y, o.y) && approxEqual(z, o.z);
}

} // namespace Math

// With a null other, the members keep their zero defaults.
QOLM_Float3::QOLM_Float3(const QOLM_Float3* other)
{
    if (other)
        *this = *other;
}

void QOLM_Float3::get(float* outX, float* outY, float* outZ) const { writeComponents(x, y, z, outX, outY, outZ); }

float QOLM_Float3::length() const { return Math::rootOf(dot(*this, *this)); }

bool QOLM_Float3::isUnit() const { return Math::isUnitLength(length()); }

bool QOLM_Float3::isZero() const { return Math::isZero(length()); }

float QOLM_Float3::normalize()
{
    // The zero test comes first so scaledUnit never divides by zero. For (3, 4, 0), the length 5
    // is returned and the vector becomes about (0.6, 0.8, 0).
    const float l = length();
    *this = Math::isZero(l) ? QOLM_Float3() : scaledUnit(*this, l);
    return l;
}

void QOLM_Float3::snapToZero()
{
    x = Math::snapToZero(x);
    y = Math::snapToZero(y);
    z = Math::snapToZero(z);
}

void QOLM_Float3::truncate6()
{
    x = Math::truncate6(x);
    y = Math::truncate6(y);
    z = Math::truncate6(z);
}

bool QOLM_Float3::setNormal(const QOLM_Float3* a, const QOLM_Float3* b)
{
    // Unit inputs still give a shorter cross product when they are not perpendicular: a = (1, 0,
    // 0) and b = (0.6, 0.8, 0) give c = (0, 0, 0.8), which is scaled to (0, 0, 1).
    if (!a || !b || !a->isUnit() || !b->isUnit())
        return false;
    const QOLM_Float3 c = cross(*a, *b); // taken before this changes: this may be a or b
    const float l = c.length();
    *this = Math::isZero(l) ? QOLM_Float3() : scaledUnit(c, l);
    return true;
}

QOLM_Float3 QOLM_Float3::normal(const QOLM_Float3* a, const QOLM_Float3& b)
{
    // Unlike setNormal, this reports bad input only through the zero result, which a parallel pair
    // also gives.
    if (!a || !a->isUnit() || !b.isUnit())
        return {};
    const QOLM_Float3 c = cross(*a, b);
    const float l = c.length();
    if (Math::isZero(l))
        return {};
    // Normalised twice: the snapping of the first pass can shorten it.
    const QOLM_Float3 once = scaledUnit(c, l);
    const float l2 = once.length();
    return l2 == 0.0f ? QOLM_Float3() : scaledUnit(once, l2);
}

float QOLM_Float3::cosAngle(const QOLM_Float3* other) const
{
    if (!other || !isUnit() || !other->isUnit())
        return 0;
    // Rounding can push the dot product of two unit vectors just past 1 or -1, and clamping keeps
    // the value a cosine, so arcCos below never gets an argument outside its domain.
    return Math::clamp(-1.0f, dot(*this, *other), 1.0f);
}

float QOLM_Float3::angleRadians(const QOLM_Float3* other) const
{
    if (!other || isZero() || other->isZero() || !isUnit() || !other->isUnit())
        return 0;
    return Math::arcCos(Math::clamp(-1.0f, dot(*this, *other), 1.0f));
}

float QOLM_Float3::angleDegrees(const QOLM_Float3* other) const
{
    // Inherits the 0 for bad input, so 0 degrees can also mean the inputs were rejected.
    return angleRadians(other) * Math::kRadToDeg;
}

bool QOLM_Float3::isParallel(const QOLM_Float3* other) const
{
    if (!other || isZero() || other->isZero())
        return false;
    // Both vectors are scaled to unit length first so vectors of any non-zero length compare.
    // Their dot product is then near 1 for the same direction and near -1 for opposite ones.
    const QOLM_Float3 u = scaledUnit(*this, length());
    const QOLM_Float3 v = scaledUnit(*other, other->length());
    if (!u.isUnit() || !v.isUnit())
        return false;
    const float d = Math::clamp(-1.0f, dot(u, v), 1.0f);
    // The first test mirrors the unit band onto negative values for opposite directions;
    // isUnitLength covers the same direction.
    return (d > -Math::kUnitHigh && d < -Math::kUnitLow) || Math::isUnitLength(d);
}

bool QOLM_Float3::operator==(const QOLM_Float3& o) const
{
    return Math::approxEqual(x, o.x) && Math::approxEqual(y, o.y) && Math::approxEqual(z, o.z);
}
