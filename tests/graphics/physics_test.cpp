// Physics on the real Bullet world: building and rebuilding bodies, stepping by
// the driven clock, falling and resting, start orientation, and the pose an
// Object3D takes from its body.
#include "engine/core/quaternion.h"
#include "engine/graphics/object3d.h"
#include "engine/graphics/physics_body.h"
#include "engine/graphics/physics_world.h"
#include "engine/platform/clock.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Math::Vector3D;

// Each test runs on the driven clock with a fresh world. TearDown destroys the world before
// handing the clock back.
class Physics : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::driveClock(true);
        Platform::setDrivenClock(1000000, 1000);
        ASSERT_TRUE(PhysicsWorld::create());
    }
    void TearDown() override
    {
        PhysicsWorld::destroy();
        Platform::driveClock(false);
    }
    // Counts collision objects, so a body added twice or left behind shows up as an extra count.
    static int bodiesInWorld() { return PhysicsWorld::world()->getNumCollisionObjects(); }
    // Steps n times, advancing the clock by micros before each step.
    static void run(int n, int64_t micros)
    {
        for (int i = 0; i < n; ++i) {
            Platform::advanceDrivenClock(micros);
            PhysicsWorld::step();
        }
    }
};

// Compares each component within a tolerance, since simulated positions and angles read back
// through floats are not exact.
void expectNear(const Vector3D& a, const Vector3D& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(Physics, WorldLifecycleAndGravity)
{
    btDiscreteDynamicsWorld* world = PhysicsWorld::world();
    ASSERT_NE(world, nullptr);
    // create on an existing world succeeds and keeps the same pointer.
    EXPECT_TRUE(PhysicsWorld::create()); // builds nothing the second time
    EXPECT_EQ(PhysicsWorld::world(), world);
    EXPECT_EQ(world->getGravity(), btVector3(0, -10, 0));
    PhysicsWorld::setGravity(Vector3D(1, 2, 3));
    EXPECT_EQ(world->getGravity(), btVector3(1, 2, 3));

    PhysicsWorld::destroy();
    EXPECT_FALSE(PhysicsWorld::isCreated());
    EXPECT_EQ(PhysicsWorld::world(), nullptr);
    EXPECT_EQ(PhysicsWorld::broadphase(), nullptr);
    EXPECT_EQ(PhysicsWorld::configuration(), nullptr);
    // After destroy, every world getter gives null, and setGravity and step must do nothing rather
    // than reach the freed world.
    PhysicsWorld::setGravity(4, 5, 6); // no world: nothing happens
    PhysicsWorld::step();

    // A destroyed world can be made again, with the default gravity.
    ASSERT_TRUE(PhysicsWorld::create());
    ASSERT_NE(PhysicsWorld::world(), nullptr);
    // Rebuilding gives the default gravity back, not the (1, 2, 3) set before.
    EXPECT_EQ(PhysicsWorld::world()->getGravity(), btVector3(0, -10, 0));
}

TEST_F(Physics, SphereFallsAndRestsOnStaticBox)
{
    PhysicsBody ground;
    ground.setPosition(0, 0, 0);
    // No mass is set for the ground; the end of the test checks that it stays put.
    ASSERT_TRUE(ground.createBox(Vector3D(10, 1, 10)));
    PhysicsBody ball;
    ball.setMass(1);
    ball.setPosition(0, 5, 0);
    ASSERT_TRUE(ball.createSphere(0.5f));
    EXPECT_EQ(bodiesInWorld(), 2);

    // A first untimed step starts the count, so the 30 timed steps that follow measure from here.
    PhysicsWorld::step();
    run(30, 16667); // half a second of free fall: y = 5 - 10 * 0.5^2 / 2
    ball.sync();
    EXPECT_NEAR(ball.position().y, 3.75f, 0.15f);
    // After 0.5 s at g = 10 the speed is about -5; -4.5 leaves room for step error.
    EXPECT_LT(ball.linearVelocity().y, -4.5f);

    // 270 more steps make five simulated seconds in all, enough to land and settle.
    run(270, 16667);
    ball.sync();
    expectNear(ball.position(), Vector3D(0, 1.5f, 0), 0.05f); // on the top face at y = 1
    EXPECT_NEAR(ball.linearVelocity().y, 0, 0.05f);
    Vector3D groundAt(9, 9, 9);
    // origin writes into its argument; the 9s show it was overwritten.
    ground.origin(groundAt);
    EXPECT_EQ(groundAt, Vector3D(0, 0, 0)); // a static body never moves
}

// A world that records how it is stepped, standing in for the real one.
class RecordingWorld : public btDiscreteDynamicsWorld {
public:
    // Built on PhysicsWorld's own dispatcher, broadphase, solver and configuration, so it can be
    // swapped in while the real world exists.
    RecordingWorld()
        : btDiscreteDynamicsWorld(PhysicsWorld::dispatcher(), PhysicsWorld::broadphase(), PhysicsWorld::solver(),
                                  PhysicsWorld::configuration())
    {
    }
    // Records the step length and returns 0 without simulating. It also checks that PhysicsWorld
    // asks for one substep of a fixed 1/60 s per call.
    int stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) override
    {
        steps.push_back(timeStep);
        EXPECT_EQ(maxSubSteps, 1);
        EXPECT_FLOAT_EQ(fixedTimeStep, 1.0f / 60);
        return 0;
    }
    std::vector<btScalar> steps;
};

TEST_F(Physics, StepsByWholeMillisecondsAndCarriesShortGaps)
{
    btDiscreteDynamicsWorld* real = PhysicsWorld::world();
    RecordingWorld recording;
    PhysicsWorld::world(&recording, true);
    PhysicsWorld::step(); // starts the count afresh
    recording.steps.clear();

    // A 10 ms gap is expected to give a 10 ms step.
    run(1, 10000);
    run(1, 400); // closer than half a millisecond: no step
    run(1, 400); // the carried 0.8 ms round to one
    // The expected record for the whole sequence is steps of 10, 1 and 21 ms.
    run(1, 20600);
    // Put back before recording goes out of scope, so PhysicsWorld keeps no pointer to the
    // destroyed local.
    PhysicsWorld::world(real, true);

    ASSERT_EQ(recording.steps.size(), 3u);
    EXPECT_FLOAT_EQ(recording.steps[0], 0.010f);
    EXPECT_FLOAT_EQ(recording.steps[1], 0.001f);
    EXPECT_FLOAT_EQ(recording.steps[2], 0.021f);
}

TEST_F(Physics, StartOrientationFromEulerDegrees)
{
    struct Case {
        Vector3D degrees;
    } cases[] = {{{0, 0, 0}}, {{0, 90, 0}}, {{30, 45, 60}}, {{-20, 10, 170}}};
    for (const Case& c : cases) {
        // Packs the three angles into one number, so a failing case names its angles.
        SCOPED_TRACE(c.degrees.x + 1000 * c.degrees.y + 1e6f * c.degrees.z);
        PhysicsBody body;
        body.setRotation(c.degrees);
        ASSERT_TRUE(body.createBox(Vector3D(1, 1, 1)));
        Math::Quaternion expected;
        // Math::Quaternion built from the same Euler degrees is the reference orientation.
        expected.setEuler(c.degrees.x, c.degrees.y, c.degrees.z);
        const btQuaternion o = body.rigidBody()->getOrientation();
        EXPECT_NEAR(o.w(), expected.w, 1e-6f);
        EXPECT_NEAR(o.x(), expected.x, 1e-6f);
        EXPECT_NEAR(o.y(), expected.y, 1e-6f);
        EXPECT_NEAR(o.z(), expected.z, 1e-6f);
        // At 90 degrees about y the Euler angles are not unique, so only the quaternion is
        // compared there.
        if (c.degrees.y != 90) { // away from the pole the angles read back
            Vector3D back;
            body.orientation(back);
            expectNear(back, c.degrees, 1e-3f);
        }
    }
    PhysicsBody turned;
    turned.setRotation(0, 90, 0);
    ASSERT_TRUE(turned.createSphere(1));
    const btQuaternion o = turned.rigidBody()->getOrientation();
    // 90 degrees about y is a half angle of 45, so y = sin 45 and w = cos 45, both sqrt(0.5).
    EXPECT_NEAR(o.y(), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(o.w(), std::sqrt(0.5f), 1e-6f);
}

TEST_F(Physics, ShapesMassAndInertia)
{
    PhysicsBody body;
    body.setMass(-3);
    // Negative and NaN masses both become 0, which builds a static body with zero inertia.
    EXPECT_EQ(body.mass(), 0);
    body.setMass(NAN);
    EXPECT_EQ(body.mass(), 0);
    ASSERT_TRUE(body.createSphere(0.5f));
    EXPECT_TRUE(body.rigidBody()->isStaticObject());
    EXPECT_EQ(body.rigidBody()->getLocalInertia(), btVector3(0, 0, 0));

    body.setMass(2);
    ASSERT_TRUE(body.createSphere(0.5f));
    EXPECT_FLOAT_EQ(body.rigidBody()->getInvMass(), 0.5f);
    // Solid sphere inertia 2/5 m r^2 = 0.4 * 2 * 0.25 = 0.2; inverse mass is 1/2.
    EXPECT_FLOAT_EQ(body.rigidBody()->getLocalInertia().x(), 0.4f * 2 * 0.25f);

    ASSERT_TRUE(body.createCone(1, 2));
    EXPECT_EQ(body.rigidBody()->getCollisionShape()->getShapeType(), CONE_SHAPE_PROXYTYPE);
    // Up index 1 is the y axis, for both the cone and the capsule.
    EXPECT_EQ(static_cast<btConeShape*>(body.rigidBody()->getCollisionShape())->getConeUpIndex(), 1);
    ASSERT_TRUE(body.createCapsule(1, 2));
    EXPECT_EQ(body.rigidBody()->getCollisionShape()->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
    EXPECT_EQ(static_cast<btCapsuleShape*>(body.rigidBody()->getCollisionShape())->getUpAxis(), 1);
    EXPECT_EQ(bodiesInWorld(), 1); // each create replaced the one before

    PhysicsBody empty;
    // build with no shape fails and leaves nothing created.
    EXPECT_FALSE(empty.build()); // no shape yet
    EXPECT_FALSE(empty.isCreated());
}

TEST_F(Physics, ReleaseKeepsOrClearsTheStartValues)
{
    PhysicsBody body;
    body.setMass(1);
    body.setPosition(1, 2, 3);
    body.setRotation(0, 0, 45);
    body.setVelocities(Vector3D(1, 0, 0), Vector3D(0, 1, 0));
    ASSERT_TRUE(body.createSphere(1));
    EXPECT_EQ(body.rigidBody()->getLinearVelocity(), btVector3(1, 0, 0));
    EXPECT_EQ(body.rigidBody()->getAngularVelocity(), btVector3(0, 1, 0));
    PhysicsWorld::step();
    run(20, 16667);
    body.sync(true); // the moved pose becomes the start values, then the body goes
    EXPECT_FALSE(body.isCreated());
    EXPECT_EQ(bodiesInWorld(), 0);
    // The start velocity (1, 0, 0) carries x past 1 over about a third of a second, while gravity
    // pulls y below 2.
    EXPECT_GT(body.position().x, 1.2f);
    EXPECT_LT(body.position().y, 2);

    const Vector3D moved = body.position();
    ASSERT_TRUE(body.createSphere(1)); // rebuilt where it was left
    Vector3D at;
    body.origin(at);
    EXPECT_EQ(at, moved);

    // release(true) also clears the start values. With no body, origin, orientation and sync leave
    // their inputs alone.
    body.release(true);
    EXPECT_EQ(body.mass(), 0);
    EXPECT_EQ(body.position(), Vector3D(0, 0, 0));
    EXPECT_EQ(body.rotation(), Vector3D(0, 0, 0));
    EXPECT_EQ(body.linearVelocity(), Vector3D(0, 0, 0));
    EXPECT_EQ(body.angularVelocity(), Vector3D(0, 0, 0));
    Vector3D untouched(7, 7, 7);
    body.origin(untouched);
    body.orientation(untouched);
    body.sync();
    EXPECT_EQ(untouched, Vector3D(7, 7, 7));
}

TEST_F(Physics, NoBodyIsLeftBehindInTheWorld)
{
    PhysicsBody body;
    body.setMass(1);
    ASSERT_TRUE(body.createSphere(1));
    // Adding twice or building again must not put a second copy in the world.
    body.addToWorld();
    body.addToWorld();
    ASSERT_TRUE(body.build()); // a second build replaces the rigid body
    EXPECT_EQ(bodiesInWorld(), 1);
    EXPECT_EQ(PhysicsWorld::world()->getCollisionObjectArray()[0], body.rigidBody());
    run(5, 16667);

    // Removing twice is harmless; the count stays at zero.
    PhysicsWorld::removeBody(&body);
    PhysicsWorld::removeBody(&body);
    EXPECT_EQ(bodiesInWorld(), 0);
    body.addToWorld();
    EXPECT_EQ(bodiesInWorld(), 1);

    // The world goes first: the body is taken out, and may then be released
    // or added to the next world.
    PhysicsWorld::destroy();
    // After destroy the body is out of every world, so adding it to the new one gives a count of
    // 1.
    ASSERT_TRUE(PhysicsWorld::create());
    body.addToWorld();
    EXPECT_EQ(bodiesInWorld(), 1);
    run(5, 16667);
    PhysicsWorld::destroy();
    // Releases the body after its world has already gone.
    body.release(false);
}

TEST_F(Physics, BodyBuiltWithoutWorldIsAddedLater)
{
    // The fixture's world is destroyed first, so the body is built with none.
    PhysicsWorld::destroy();
    PhysicsBody body;
    body.setMass(1);
    ASSERT_TRUE(body.createSphere(1));
    ASSERT_TRUE(PhysicsWorld::create());
    // A new world does not pick up bodies built earlier; addToWorld does.
    EXPECT_EQ(bodiesInWorld(), 0);
    body.addToWorld();
    EXPECT_EQ(bodiesInWorld(), 1);
}

TEST_F(Physics, ObjectTakesItsBodysPose)
{
    Object3D object;
    object.setPosition({5, 5, 5});
    object.setRotation({1, 2, 3});
    object.applyBodyPose(); // no body: its own pose stays
    EXPECT_EQ(object.position(), Vector3D(5, 5, 5));

    PhysicsBody body;
    body.setPosition(1, 2, 3);
    body.setRotation(10, 20, 30);
    object.setPhysicsBody(&body);
    // The body is set but not created, so applyBodyPose keeps the object's own pose.
    EXPECT_FALSE(object.hasCreatedBody());
    object.applyBodyPose();
    EXPECT_EQ(object.rotation(), Vector3D(1, 2, 3));

    ASSERT_TRUE(body.createBox(Vector3D(1, 1, 1)));
    EXPECT_TRUE(object.hasCreatedBody());
    // Once the body is created, the object takes its position and its rotation in degrees.
    object.applyBodyPose();
    EXPECT_EQ(object.position(), Vector3D(1, 2, 3));
    expectNear(object.rotation(), Vector3D(10, 20, 30), 1e-3f);
}

} // namespace
