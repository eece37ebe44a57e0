// camera.h -- an optional view transform applied before every drawing: either
// a look-at, or rotations about X, Y and Z followed by a translation.
#pragma once
#include "engine/core/vector3d.h"

class Camera {
public:
    Camera() = default;

    // The eye (look-at) or the translation (rotations form).
    Math::Vector3D position() const { return eye_; }
    void setPosition(const Math::Vector3D& eye) { eye_ = eye; }
    // The point looked at, or the rotation angles in degrees about X, Y and Z.
    Math::Vector3D center() const { return center_; }
    void setCenter(const Math::Vector3D& center) { center_ = center; }
    Math::Vector3D up() const { return up_; }
    void setUp(const Math::Vector3D& up) { up_ = up; }
    bool lookAt() const { return lookAt_; }
    void setLookAt(bool lookAt) { lookAt_ = lookAt; }

    // This camera becomes the current one; the caller keeps it alive.
    void makeCurrent();
    // The current camera, null when none was made current.
    static Camera* current();
    // Multiplies the current matrix by the current camera's transform; nothing without one.
    static void applyCurrent();
    // glPushMatrix, then applyCurrent.
    static void pushCurrent();

private:
    bool lookAt_ = false;
    Math::Vector3D eye_;
    Math::Vector3D center_;
    Math::Vector3D up_{0, 1, 0};
};
