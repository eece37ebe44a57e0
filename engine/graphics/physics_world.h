// physics_world.h -- the one process-wide rigid-body world: built on demand,
// stepped by the real time since the previous step, at most one 1/60 s
// sub-step a call. Main thread only. Bullet's headers stay out of here.
#pragma once
#include "engine/core/vector3d.h"

class PhysicsBody;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btAxisSweep3;
class btRigidBody;

class PhysicsWorld {
public:
    PhysicsWorld() = delete;

    // Builds the world (broadphase over -1000..1000 on each axis, gravity
    // (0, -10, 0)); true when it exists. Nothing is built when it already is.
    static bool create();
    // Takes every body out of the world, then deletes the world and its parts
    // and clears the created flag, so a later create builds a fresh world.
    static void destroy();
    // Advances by the whole milliseconds since the previous step; below half
    // a millisecond nothing happens and the time carries over.
    static void step();

    // Nothing without a world.
    static void setGravity(const Math::Vector3D& gravity);
    static void setGravity(float x, float y, float z);
    // Takes the body's rigid body out of the world when it is in it.
    static void removeBody(PhysicsBody* body);
    // Puts a rigid body into the world and wakes it; one already there is
    // not added twice. Nothing without a world or for null.
    static void addRigidBody(btRigidBody* body);
    // Takes a rigid body out of the world when it is in it.
    static void removeRigidBody(btRigidBody* body);

    static bool isCreated();
    // Stores value when set is true; returns the flag in force.
    static bool isCreated(bool value, bool set);

    // The parts, each read or, with set, replaced without deleting anything.
    static btDiscreteDynamicsWorld* world(btDiscreteDynamicsWorld* value = nullptr, bool set = false);
    static btSequentialImpulseConstraintSolver* solver(btSequentialImpulseConstraintSolver* value = nullptr,
                                                       bool set = false);
    static btCollisionDispatcher* dispatcher(btCollisionDispatcher* value = nullptr, bool set = false);
    static btDefaultCollisionConfiguration* configuration(btDefaultCollisionConfiguration* value = nullptr,
                                                          bool set = false);
    static btAxisSweep3* broadphase(btAxisSweep3* value = nullptr, bool set = false);
};
