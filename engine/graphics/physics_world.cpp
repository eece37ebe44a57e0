// physics_world.cpp -- the process-wide dynamics world: its parts, gravity,
// stepping by elapsed time, and adding and removing rigid bodies exactly once.
#include "engine/graphics/physics_world.h"
#include "engine/core/timer.h"
#include "engine/graphics/bullet_alloc.h"
#include "engine/graphics/physics_body.h"

#include <btBulletDynamicsCommon.h>

#include <optional>

namespace {

// The world and its four parts are shared by every PhysicsWorld call and every PhysicsBody.
btDiscreteDynamicsWorld* gWorld = nullptr;
btSequentialImpulseConstraintSolver* gSolver = nullptr;
btCollisionDispatcher* gDispatcher = nullptr;
btDefaultCollisionConfiguration* gConfiguration = nullptr;
btAxisSweep3* gBroadphase = nullptr;
bool gCreated = false;
// The timer is made on the first step() call, so the first elapsed time counts from that call.
std::optional<Timer> gStepTimer; // made on the first step

constexpr btScalar kWorldHalfSize = 1000;
// The most proxies the sweep-and-prune broadphase is built to hold.
constexpr unsigned short kMaxHandles = 32766;
constexpr btScalar kFixedStep = btScalar(1) / 60;

// True when body is one of the world's objects. Bullet keeps each object's
// index in the world's array, so this needs no search.
bool inWorld(const btCollisionObject* body)
{
    // The identity check at the end rejects a body whose stored index points at another object's
    // slot.
    if (!gWorld || !body)
        return false;
    const btCollisionObjectArray& objects = gWorld->getCollisionObjectArray();
    const int index = body->getWorldArrayIndex();
    return index >= 0 && index < objects.size() && objects[index] == body;
}

} // namespace

bool PhysicsWorld::create()
{
    if (gCreated)
        return true;
    btDefaultCollisionConstructionInfo info;
    // Null pools with these sizes make the configuration allocate its own pools of 4096 entries
    // each.
    info.m_persistentManifoldPool = nullptr;
    info.m_collisionAlgorithmPool = nullptr;
    info.m_defaultMaxPersistentManifoldPoolSize = 4096;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
    info.m_customCollisionAlgorithmMaxElementSize = 0;
    info.m_useEpaPenetrationAlgorithm = true;
    gConfiguration = Physics::alignedNew<btDefaultCollisionConfiguration>(info);
    // Each part is built only when the one before it exists. A failure leaves the later pointers
    // null for destroy() below.
    if (gConfiguration)
        gDispatcher = Physics::alignedNew<btCollisionDispatcher>(gConfiguration);
    if (gDispatcher) {
        const btVector3 low(-kWorldHalfSize, -kWorldHalfSize, -kWorldHalfSize);
        const btVector3 high(kWorldHalfSize, kWorldHalfSize, kWorldHalfSize);
        // A null pair cache lets the broadphase make its own. False leaves Bullet's raycast
        // accelerator on.
        gBroadphase = Physics::alignedNew<btAxisSweep3>(low, high, kMaxHandles, nullptr, false);
    }
    if (gBroadphase)
        gSolver = Physics::alignedNew<btSequentialImpulseConstraintSolver>();
    if (gSolver)
        gWorld = Physics::alignedNew<btDiscreteDynamicsWorld>(gDispatcher, gBroadphase, gSolver, gConfiguration);
    if (gWorld) {
        gCreated = true;
        gWorld->setGravity(btVector3(0, -10, 0));
    }
    // A partly built world is torn down, so a later create starts from nothing.
    if (!gCreated)
        destroy();
    return gCreated;
}

void PhysicsWorld::destroy()
{
    // Bodies outlive the world; taking them out first leaves none holding a
    // handle into a deleted broadphase.
    if (gWorld) {
        btCollisionObjectArray& objects = gWorld->getCollisionObjectArray();
        // Removing the last object each pass shrinks the array until it is empty. The bodies are
        // not deleted; their PhysicsBody objects still own them.
        while (objects.size() > 0)
            gWorld->removeCollisionObject(objects[objects.size() - 1]);
    }
    // The world goes first because it refers to the broadphase, dispatcher, solver and
    // configuration deleted after it.
    Physics::alignedDelete(gWorld);
    Physics::alignedDelete(gBroadphase);
    Physics::alignedDelete(gDispatcher);
    Physics::alignedDelete(gSolver);
    Physics::alignedDelete(gConfiguration);
    gCreated = false;
}

void PhysicsWorld::step()
{
    // The timer starts even without a world, so time is measured from the first call.
    if (!gStepTimer)
        gStepTimer.emplace();
    if (!gWorld)
        return;
    const uint32_t ms = gStepTimer->elapsedMs();
    // The timer is not reset here, so the time keeps accumulating for a later step.
    if (ms == 0)
        return; // the time keeps accumulating for a later step
    gStepTimer->reset();
    // Bullet is allowed only one fixed sub-step. A 50 ms gap passes 0.05 s, yet the world advances
    // at most 1/60 s.
    gWorld->stepSimulation(btScalar(ms) * btScalar(0.001), 1, kFixedStep);
}

void PhysicsWorld::setGravity(const Math::Vector3D& gravity) { setGravity(gravity.x, gravity.y, gravity.z); }

void PhysicsWorld::setGravity(float x, float y, float z)
{
    if (gWorld)
        gWorld->setGravity(btVector3(x, y, z));
}

void PhysicsWorld::removeBody(PhysicsBody* body)
{
    if (body)
        removeRigidBody(body->rigidBody());
}

void PhysicsWorld::addRigidBody(btRigidBody* body)
{
    if (!gWorld || !body)
        return;
    if (!inWorld(body))
        gWorld->addRigidBody(body);
    // activate runs even when the body was already in the world, so a repeated add still wakes it.
    body->activate(false);
}

void PhysicsWorld::removeRigidBody(btRigidBody* body)
{
    if (inWorld(body))
        gWorld->removeRigidBody(body);
}

bool PhysicsWorld::isCreated() { return gCreated; }

// Overrides the flag without building or deleting anything.
bool PhysicsWorld::isCreated(bool value, bool set)
{
    if (set)
        gCreated = value;
    return gCreated;
}

namespace {
// With set, the stored pointer is replaced and the old object is not freed; either way the pointer
// in force is returned.
template <class T>
T* access(T*& stored, T* value, bool set)
{
    if (set)
        stored = value;
    return stored;
}
} // namespace

btDiscreteDynamicsWorld* PhysicsWorld::world(btDiscreteDynamicsWorld* value, bool set)
{
    return access(gWorld, value, set);
}

btSequentialImpulseConstraintSolver* PhysicsWorld::solver(btSequentialImpulseConstraintSolver* value, bool set)
{
    return access(gSolver, value, set);
}

btCollisionDispatcher* PhysicsWorld::dispatcher(btCollisionDispatcher* value, bool set)
{
    return access(gDispatcher, value, set);
}

btDefaultCollisionConfiguration* PhysicsWorld::configuration(btDefaultCollisionConfiguration* value, bool set)
{
    return access(gConfiguration, value, set);
}

btAxisSweep3* PhysicsWorld::broadphase(btAxisSweep3* value, bool set)
{
    return access(gBroadphase, value, set);
}
