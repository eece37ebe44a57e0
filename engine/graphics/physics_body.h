// physics_body.h -- one rigid body (sphere, box, cone or capsule) built from a
// mass, a start position, a rotation in degrees and two velocities, simulated
// in the process-wide PhysicsWorld. An Object3D pointing at a created body is
// drawn at the body's pose. Main thread only.
#pragma once
#include "engine/core/vector3d.h"

class btRigidBody;
class btCollisionShape;
class btDefaultMotionState;

class PhysicsBody {
public:
    PhysicsBody() = default;
    // release(false).
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    // release(true).
    void reset();
    // Takes the rigid body out of the world and deletes it, its shape and its
    // motion state; with clearValues also zeroes mass, pose and velocities.
    void release(bool clearValues);

    // Each releases the previous body (keeping the values), makes the shape
    // and builds; the created flag. Cone and capsule stand along Y.
    bool createSphere(float radius);
    bool createBox(const Math::Vector3D& halfExtents);
    bool createCone(float radius, float height);
    bool createCapsule(float radius, float height);
    // Builds the rigid body from the shape and the values and adds it to the
    // world when there is one. An existing rigid body is replaced, never
    // left behind in the world. Returns the created flag.
    bool build();
    // Adds the rigid body to the world (once) and wakes it; nothing without
    // a world or a rigid body.
    void addToWorld();

    // Copies the simulated position, rotation (degrees) and velocities into
    // the values; nothing unless created.
    void sync();
    // As sync, then release(false) when releaseAfter is set.
    void sync(bool releaseAfter);

    // Negative or NaN becomes 0 (a static body).
    void setMass(float mass);
    float mass() const { return mass_; }
    void setPosition(const Math::Vector3D& p) { position_ = p; }
    void setPosition(float x, float y, float z) { position_.set(x, y, z); }
    // Euler degrees about X, Y and Z.
    void setRotation(const Math::Vector3D& degrees) { rotation_ = degrees; }
    void setRotation(float x, float y, float z) { rotation_.set(x, y, z); }
    void setVelocities(const Math::Vector3D& linear, const Math::Vector3D& angular);
    Math::Vector3D position() const { return position_; }
    Math::Vector3D rotation() const { return rotation_; }
    Math::Vector3D linearVelocity() const { return linearVelocity_; }
    Math::Vector3D angularVelocity() const { return angularVelocity_; }

    // The rigid body's world-transform origin; out unchanged without a rigid
    // body with a motion state. Null pointers are skipped.
    void origin(Math::Vector3D& out) const;
    void origin(float* x, float* y = nullptr, float* z = nullptr) const;
    // The rigid body's orientation as Euler degrees (Rz * Ry * Rx); out
    // unchanged without a rigid body.
    void orientation(Math::Vector3D& out) const;
    void orientation(float* x, float* y, float* z) const;

    btRigidBody* rigidBody() const { return rigidBody_; }
    bool isCreated() const { return created_; }

private:
    bool buildWithShape(btCollisionShape* shape);

    btRigidBody* rigidBody_ = nullptr;
    btCollisionShape* shape_ = nullptr;
    btDefaultMotionState* motionState_ = nullptr;
    bool created_ = false;
    float mass_ = 0;
    Math::Vector3D position_;
    Math::Vector3D rotation_;
    Math::Vector3D linearVelocity_;
    Math::Vector3D angularVelocity_;
};
