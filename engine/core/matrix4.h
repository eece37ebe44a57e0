// matrix4.h -- the engine's 4x4 transform: sixteen floats, column-major as
// OpenGL takes them (row r, column c is element 4c + r; translation in
// 12..14), points transformed as column vectors.
#pragma once
#include "engine/core/vector3d.h"

namespace Math {

class Matrix4 {
public:
    // The identity.
    Matrix4();
    // Copies sixteen floats in storage order, then makes the matrix affine;
    // null gives the identity.
    explicit Matrix4(const float* elements);
    // The identity moved by translation; null gives the identity.
    explicit Matrix4(const Vector3D* translation);

    // All zero; then, unless null, the identity moved by translation.
    void setTranslation(const Vector3D* translation);
    // Copies the elements in storage order (transposed when asked); null does nothing.
    void copyTo(float* out) const;
    void copyTo(float* out, bool transpose) const;
    // Rotation by degrees about 'X', 'Y' or 'Z' (either case); any other
    // letter, or an angle of exactly 0, gives the identity.
    void setRotation(float degrees, char axis);
    // Rotation by radians about any axis (normalised here); a null axis
    // gives all zeros, a zero axis cos(angle) on the diagonal.
    void setAxisAngle(float radians, const Vector3D* axis);
    // This becomes the 3x3 part of this x other, without translation; null
    // changes nothing; other may be this.
    void multiply(const Matrix4* other);
    // Degrees of this rotation read as Rz * Ry * Rx; nothing written when a
    // pointer is null.
    void toEulerAngles(float* x, float* y, float* z) const;
    // Degrees of this rotation read as Rx * Ry * Rz; nothing written when a
    // pointer is null.
    void toEulerAnglesXYZ(float* x, float* y, float* z) const;
    // Elements 3, 7 and 11 become 0 and element 15 becomes 1.
    void makeAffine();
    // Snaps each element to zero within the tolerance.
    void snapToZero();

    float operator[](int i) const { return m[i]; }
    float& operator[](int i) { return m[i]; }

    float m[16];

private:
    void setIdentity();
};

} // namespace Math
