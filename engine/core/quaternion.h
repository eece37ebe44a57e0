// quaternion.h -- the engine's rotation record (w, x, y, z), w first. Every
// operation that builds one normalises it; a zero quaternion stays zero.
#pragma once
#include "engine/core/matrix4.h"
#include "engine/core/vector3d.h"

namespace Math {

class Quaternion {
public:
    // The identity (1, 0, 0, 0).
    Quaternion() = default;

    // Stores the four components, then normalises.
    void set(float w_, float x_, float y_, float z_);
    // Writes each component whose pointer is not null.
    void get(float* outW, float* outX, float* outY, float* outZ) const;
    float length() const;
    // Scales to unit length; a zero quaternion is left as it is.
    void normalize();
    // The rotation Rz(z) * Ry(y) * Rx(x), angles in degrees.
    void setEuler(float x_, float y_, float z_);
    // The rotation by radians about a unit axis; a null, zero or non-unit
    // axis gives the identity (the axis is not normalised for the caller).
    void setAxisAngle(const Vector3D* axis, float radians);
    // Writes the rotation matrix of the stored components; null does nothing.
    void toMatrix(Matrix4* out) const;
    // The Hamilton product this (x) other, normalised.
    Quaternion multiply(const Quaternion& other) const;
    Quaternion& operator*=(const Quaternion& other) { return *this = multiply(other); }
    // The axis and the angle in radians; nothing written for a null pointer
    // or a rotation of no angle.
    void toAxisAngle(Vector3D* axis, float* radians) const;
    // Degrees as Rz * Ry * Rx, through the matrix.
    void toEulerAngles(float* x_, float* y_, float* z_) const;

    float w = 1, x = 0, y = 0, z = 0;
};

} // namespace Math
