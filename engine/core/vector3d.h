// vector3d.h -- the engine's two three-float records: Math::Vector3D, the type
// of every position, rotation and scale, and QOLM_Float3, which adds the
// direction operations (normals, angles, parallel tests). Both are exactly
// three consecutive floats so either can be handed to code expecting that.
#pragma once

namespace Math {

struct Vector3D {
    float x = 0, y = 0, z = 0;

    Vector3D() = default;
    Vector3D(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
    // Writes each component whose pointer is not null.
    void get(float* outX, float* outY, float* outZ) const;
    // Euclidean distance to other; 0 for null.
    float distance(const Vector3D* other) const;
    // Squared distance to other; 0 for null.
    float squaredDistance(const Vector3D* other) const;
    void negate() { x = -x; y = -y; z = -z; }
    // Adds other in place; null changes nothing.
    void add(const Vector3D* other);
    // Each component cut toward zero to 6 decimals.
    void truncate6();

    Vector3D operator+(const Vector3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3D operator-(const Vector3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3D operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3D operator-() const { return {-x, -y, -z}; }
    Vector3D& operator+=(const Vector3D& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3D& operator-=(const Vector3D& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3D& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Every component of o within this one's tolerance window.
    bool operator==(const Vector3D& o) const;
    bool operator!=(const Vector3D& o) const { return !(*this == o); }
};

static_assert(sizeof(Vector3D) == 3 * sizeof(float));

} // namespace Math

struct QOLM_Float3 {
    float x = 0, y = 0, z = 0;

    QOLM_Float3() = default;
    QOLM_Float3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // A copy of other; (0, 0, 0) for null.
    explicit QOLM_Float3(const QOLM_Float3* other);

    void set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
    // Writes each component whose pointer is not null.
    void get(float* outX, float* outY, float* outZ) const;
    float getX() const { return x; }
    float getY() const { return y; }
    float getZ() const { return z; }

    float length() const;
    // Length strictly inside the unit band.
    bool isUnit() const;
    // Length below the tolerance.
    bool isZero() const;
    // Makes this unit (zero stays (0, 0, 0)); returns the length before.
    float normalize();
    void snapToZero();
    void truncate6();
    void negate() { x = -x; y = -y; z = -z; }

    // This becomes the unit normal a x b; false (this unchanged) when a or b
    // is null or not unit. A zero cross product gives (0, 0, 0) and true.
    bool setNormal(const QOLM_Float3* a, const QOLM_Float3* b);
    // The unit normal a x b by value, (0, 0, 0) on any bad input.
    static QOLM_Float3 normal(const QOLM_Float3* a, const QOLM_Float3& b);
    // Cosine of the angle to other; 0 unless both are unit.
    float cosAngle(const QOLM_Float3* other) const;
    // Angle to other in radians; 0 unless both are unit.
    float angleRadians(const QOLM_Float3* other) const;
    // Angle to other in degrees; 0 unless both are unit.
    float angleDegrees(const QOLM_Float3* other) const;
    // This and other point the same or opposite ways; false for zero or null.
    bool isParallel(const QOLM_Float3* other) const;

    QOLM_Float3 operator+(const QOLM_Float3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    QOLM_Float3 operator-(const QOLM_Float3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    QOLM_Float3 operator-() const { return {-x, -y, -z}; }
    QOLM_Float3& operator+=(const QOLM_Float3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    QOLM_Float3& operator-=(const QOLM_Float3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    QOLM_Float3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const QOLM_Float3& o) const;
    bool operator!=(const QOLM_Float3& o) const { return !(*this == o); }
};

static_assert(sizeof(QOLM_Float3) == 3 * sizeof(float));
