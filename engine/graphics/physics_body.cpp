// physics_body.cpp -- building rigid bodies from their start values, their
// place in the world, and reading the simulated pose back.
#include "engine/graphics/physics_body.h"
#include "engine/core/quaternion.h"
#include "engine/graphics/bullet_alloc.h"
#include "engine/graphics/physics_world.h"

#include <btBulletDynamicsCommon.h>

namespace {

btVector3 toBullet(const Math::Vector3D& v) { return btVector3(v.x, v.y, v.z); }
Math::Vector3D fromBullet(const btVector3& v) { return Math::Vector3D(v.x(), v.y(), v.z()); }

// The start orientation: the identity for no rotation, else the Euler angles.
btQuaternion startOrientation(const Math::Vector3D& degrees)
{
    // Only an exact zero on all three axes takes the identity. Any other angle, however small,
    // goes through the Euler conversion.
    if (degrees.x == 0 && degrees.y == 0 && degrees.z == 0)
        return btQuaternion::getIdentity();
    Math::Quaternion q;
    q.setEuler(degrees.x, degrees.y, degrees.z);
    // btQuaternion's constructor takes w last, so the components are passed as x, y, z, w.
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// A rigid body's orientation in degrees, read as drawing reads it.
Math::Vector3D orientationDegrees(const btRigidBody& body)
{
    const btQuaternion o = body.getOrientation();
    Math::Quaternion q;
    // Math::Quaternion::set takes w first, unlike the btQuaternion constructor in
    // startOrientation.
    q.set(o.w(), o.x(), o.y(), o.z()); // set normalises
    Math::Vector3D degrees;
    q.toEulerAngles(&degrees.x, &degrees.y, &degrees.z);
    return degrees;
}

} // namespace

PhysicsBody::~PhysicsBody() { release(false); }

void PhysicsBody::reset() { release(true); }

// The rigid body leaves the world before it is deleted, so the world never holds a freed body.
// created_ is cleared, so hasCreatedBody turns false and drawing stops using the body's pose.
void PhysicsBody::release(bool clearValues)
{
    PhysicsWorld::removeRigidBody(rigidBody_);
    Physics::alignedDelete(rigidBody_);
    Physics::alignedDelete(shape_);
    Physics::alignedDelete(motionState_);
    created_ = false;
    // Without clearValues the mass, pose and velocities survive, so the next build starts from
    // them.
    if (clearValues) {
        mass_ = 0;
        position_.set(0, 0, 0);
        rotation_.set(0, 0, 0);
        linearVelocity_.set(0, 0, 0);
        angularVelocity_.set(0, 0, 0);
    }
}

bool PhysicsBody::buildWithShape(btCollisionShape* shape)
{
    shape_ = shape;
    return build();
}

bool PhysicsBody::createSphere(float radius)
{
    // Keeping the values means the new sphere starts where the stored position, rotation and
    // velocities say.
    release(false);
    return buildWithShape(Physics::alignedNew<btSphereShape>(radius));
}

bool PhysicsBody::createBox(const Math::Vector3D& halfExtents)
{
    release(false);
    return buildWithShape(Physics::alignedNew<btBoxShape>(toBullet(halfExtents)));
}

bool PhysicsBody::createCone(float radius, float height)
{
    release(false);
    return buildWithShape(Physics::alignedNew<btConeShape>(radius, height));
}

bool PhysicsBody::createCapsule(float radius, float height)
{
    release(false);
    return buildWithShape(Physics::alignedNew<btCapsuleShape>(radius, height));
}

bool PhysicsBody::build()
{
    // With no shape, an already created body is only put back into the world, for example after
    // the world was rebuilt. Otherwise everything is released and false is returned.
    if (!shape_) {
        if (created_ && rigidBody_) {
            addToWorld();
            return created_;
        }
        release(false);
        return false;
    }
    // A second build replaces the rigid body; the old one leaves the world
    // first so the world never keeps a deleted body.
    PhysicsWorld::removeRigidBody(rigidBody_);
    Physics::alignedDelete(rigidBody_);
    Physics::alignedDelete(motionState_);
    created_ = false;

    btVector3 inertia(0, 0, 0);
    // Bullet treats mass 0 as a static body, so its inertia stays zero.
    if (mass_ != 0)
        shape_->calculateLocalInertia(mass_, inertia);
    const btTransform start(startOrientation(rotation_), toBullet(position_));
    // The second transform is the centre-of-mass offset; the identity puts the centre of mass at
    // the shape's origin.
    motionState_ = Physics::alignedNew<btDefaultMotionState>(start, btTransform::getIdentity());
    if (motionState_)
        rigidBody_ = Physics::alignedNew<btRigidBody>(mass_, motionState_, shape_, inertia);
    // If either allocation fails, release deletes the shape as well, so the body is left with
    // nothing built.
    if (!rigidBody_) {
        release(false);
        return false;
    }
    rigidBody_->setLinearVelocity(toBullet(linearVelocity_));
    rigidBody_->setAngularVelocity(toBullet(angularVelocity_));
    created_ = true;
    // created_ stays true even when there is no world to join. A later build without a new shape
    // can then add the body.
    addToWorld();
    return created_;
}

void PhysicsBody::addToWorld() { PhysicsWorld::addRigidBody(rigidBody_); }

void PhysicsBody::sync()
{
    if (!created_ || !rigidBody_)
        return;
    // Position is read only with a motion state, the same condition origin() uses. Rotation and
    // velocities are read regardless.
    if (rigidBody_->getMotionState())
        position_ = fromBullet(rigidBody_->getWorldTransform().getOrigin());
    rotation_ = orientationDegrees(*rigidBody_);
    linearVelocity_ = fromBullet(rigidBody_->getLinearVelocity());
    angularVelocity_ = fromBullet(rigidBody_->getAngularVelocity());
}

void PhysicsBody::sync(bool releaseAfter)
{
    // Syncing before the release leaves the last simulated pose in the values, so a rebuild
    // resumes from it.
    sync();
    if (releaseAfter)
        release(false);
}

// A NaN fails the comparison and becomes 0, like a negative mass: -2 gives 0, while 3 stays 3.
void PhysicsBody::setMass(float mass) { mass_ = mass > 0 ? mass : 0; }

void PhysicsBody::setVelocities(const Math::Vector3D& linear, const Math::Vector3D& angular)
{
    linearVelocity_ = linear;
    angularVelocity_ = angular;
}

void PhysicsBody::origin(Math::Vector3D& out) const { origin(&out.x, &out.y, &out.z); }

void PhysicsBody::origin(float* x, float* y, float* z) const
{
    if (!rigidBody_ || !rigidBody_->getMotionState())
        return;
    // Reads the rigid body's own world transform, not the motion state's interpolated one.
    const btVector3& o = rigidBody_->getWorldTransform().getOrigin();
    if (x) *x = o.x();
    if (y) *y = o.y();
    if (z) *z = o.z();
}

void PhysicsBody::orientation(Math::Vector3D& out) const
{
    if (rigidBody_)
        out = orientationDegrees(*rigidBody_);
}

void PhysicsBody::orientation(float* x, float* y, float* z) const
{
    if (!rigidBody_)
        return;
    const Math::Vector3D degrees = orientationDegrees(*rigidBody_);
    if (x) *x = degrees.x;
    if (y) *y = degrees.y;
    if (z) *z = degrees.z;
}
