// Matrix4 and Quaternion: axis rotations, products, Euler round trips
// (gimbal cases included) and axis-angle read-back.
#include "engine/core/math.h"
#include "engine/core/matrix4.h"
#include "engine/core/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Math::Matrix4;
using Math::Quaternion;
using Math::Vector3D;

// All 16 elements are compared within the tolerance, and each failure names the element index.
void expectMatrixNear(const Matrix4& a, const Matrix4& b, float tolerance, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << what << " element " << i;
}

// Column vector times matrix.
Vector3D transform(const Matrix4& m, const Vector3D& p)
{
    // The matrix is column-major: m[0..2] is where x goes, m[4..6] where y goes, m[8..10] where z
    // goes, and m[12..14] is the translation added for a point with w = 1. With the 90 degree Z
    // rotation, (1,0,0) maps to (m[0],m[1],m[2]) = (0,1,0).
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
            m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

// The rotation is built through a quaternion, so the round-trip tests exercise setEuler, toMatrix
// and toEulerAngles together.
Matrix4 eulerMatrix(float x, float y, float z)
{
    Quaternion q;
    q.setEuler(x, y, z);
    Matrix4 m;
    q.toMatrix(&m);
    return m;
}

// Only the diagonal and m[1] are checked; the other off-diagonal elements and the translation are
// not examined here, so tests that need them check them separately.
bool isIdentity(const Matrix4& m) { return m.m[0] == 1 && m.m[5] == 1 && m.m[10] == 1 && m.m[15] == 1 && m.m[1] == 0; }

TEST(Matrix4, ConstructionAndTranslation)
{
    const Vector3D t(1, 2, 3);
    // A translation vector fills m[12..14]; a null vector gives the identity.
    Matrix4 m(&t);
    EXPECT_EQ(m.m[12], 1);
    EXPECT_EQ(m.m[13], 2);
    EXPECT_EQ(m.m[14], 3);
    EXPECT_TRUE(isIdentity(Matrix4(static_cast<const Vector3D*>(nullptr))));

    // A null translation zeroes all 16 elements, diagonal included, unlike the null constructor,
    // which gives the identity.
    m.setTranslation(nullptr);
    for (float e : m.m)
        EXPECT_EQ(e, 0.0f);

    float raw[16];
    for (int i = 0; i < 16; ++i)
        raw[i] = float(i + 1);
    // Built from the values 1..16, m[3] and m[11] are forced to 0 and m[15] to 1, while m[12]
    // keeps 13.
    const Matrix4 fromRaw(raw);
    EXPECT_EQ(fromRaw.m[3], 0);
    EXPECT_EQ(fromRaw.m[11], 0);
    EXPECT_EQ(fromRaw.m[15], 1);
    EXPECT_EQ(fromRaw.m[12], 13);
    float out[16];
    // Passing true writes the transpose: out[1] holds m[4] and out[12] holds m[3]. A null
    // destination is ignored.
    fromRaw.copyTo(out, true);
    EXPECT_EQ(out[1], fromRaw.m[4]);
    EXPECT_EQ(out[4 * 3 + 0], fromRaw.m[3]);
    fromRaw.copyTo(nullptr);
}

TEST(Matrix4, AxisRotations)
{
    Matrix4 z;
    // The slack of 1e-6 absorbs the rounding of cos 90 degrees, which is not exactly 0 in floats.
    z.setRotation(90, 'Z');
    const Vector3D p = transform(z, {1, 0, 0});
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);

    Matrix4 m;
    // An unknown axis letter leaves the identity, as does a zero angle.
    m.setRotation(90, 'q');
    EXPECT_TRUE(isIdentity(m));
    m.setRotation(0, 'X');
    EXPECT_TRUE(isIdentity(m));

    const Vector3D longZ(0, 0, 2);
    Matrix4 aa;
    // The angle is in radians and the axis is normalised, so a length-2 z axis at pi/2 matches the
    // 90 degree Z rotation.
    aa.setAxisAngle(float(M_PI / 2), &longZ);
    expectMatrixNear(aa, z, 1e-6f, "axis-angle about z");

    // A null axis zeroes the whole matrix, while a zero-length axis at pi gives -1 on the first
    // three diagonal elements and 1 in m[15].
    aa.setAxisAngle(1, nullptr);
    for (float e : aa.m)
        EXPECT_EQ(e, 0.0f);
    const Vector3D zero;
    aa.setAxisAngle(float(M_PI), &zero);
    EXPECT_FLOAT_EQ(aa.m[0], -1);
    EXPECT_FLOAT_EQ(aa.m[5], -1);
    EXPECT_FLOAT_EQ(aa.m[10], -1);
    EXPECT_EQ(aa.m[15], 1);
}

TEST(Matrix4, ProductDropsTranslation)
{
    const Vector3D a(1, 2, 3), b(-4, 5, 6);
    Matrix4 m(&a);
    const Matrix4 n(&b);
    // Only the 3×3 parts are combined: two translations multiply to the identity with m[12] at 0,
    // so translations are not accumulated.
    m.multiply(&n);
    EXPECT_TRUE(isIdentity(m));
    EXPECT_EQ(m.m[12], 0);

    // Rotations compose like column-vector transforms; this may be other.
    Matrix4 r;
    r.setRotation(45, 'x');
    // Multiplying a matrix by itself in place must still read the original values: 45 plus 45
    // about x equals the 90 degree rotation. A null argument leaves it unchanged.
    r.multiply(&r);
    Matrix4 ninety;
    ninety.setRotation(90, 'x');
    expectMatrixNear(r, ninety, 1e-6f, "45 + 45 about x");
    r.multiply(nullptr);
    expectMatrixNear(r, ninety, 1e-6f, "null product");
}

// Rz * Ry * Rx from the three axis rotations.
Matrix4 axisProduct(float x, float y, float z)
{
    // rz is multiplied by ry, then by rx, so with column vectors the x rotation acts on a point
    // first.
    Matrix4 rz, ry, rx;
    rz.setRotation(z, 'z');
    ry.setRotation(y, 'y');
    rx.setRotation(x, 'x');
    rz.multiply(&ry);
    rz.multiply(&rx);
    return rz;
}

// Euler -> quaternion -> matrix -> Euler, compared on the rotation itself so
// that the cases at +-90 of pitch (where only z - x or z + x is defined)
// count too. Near there single-precision sines leave about 3.5e-4 of slack.
TEST(EulerRoundTrip, TableIncludingGimbal)
{
    // Cases away from ±90 of pitch must give back the input angles; those at or near it only need
    // to rebuild the same rotation, since x and z trade off there.
    struct Case { float x, y, z; } cases[] = {
        {10, 20, 30}, {0, 0, 0}, {-45, 60, -120}, {170, -80, 5}, {90, 0, 0}, {0, 0, 179},
        {0, 90, 0}, {0, -90, 0}, {30, 90, 0}, {0, 90, 40}, {25, -90, -60}, {10, 89.9f, 20}, {-10, -89.99f, 5},
    };
    for (auto c : cases) {
        const Matrix4 m = eulerMatrix(c.x, c.y, c.z);
        // Outputs start as NaN, so the assertion catches any path that leaves one of them
        // unwritten.
        float x = NAN, y = NAN, z = NAN;
        m.toEulerAngles(&x, &y, &z);
        ASSERT_FALSE(std::isnan(x) || std::isnan(y) || std::isnan(z)) << c.x << "," << c.y << "," << c.z;
        expectMatrixNear(eulerMatrix(x, y, z), m, 1e-3f, "rebuilt rotation");
        // The 89 degree cutoff leaves out the 89.9 and 89.99 cases, whose separate angles drift
        // more than 1e-3 even though the rebuilt rotation matches.
        if (std::fabs(c.y) < 89) {
            EXPECT_TRUE(std::fabs(x - c.x) < 1e-3 && std::fabs(y - c.y) < 1e-3 && std::fabs(z - c.z) < 1e-3)
                << c.x << "," << c.y << "," << c.z << " -> " << x << "," << y << "," << z;
        }
    }
    // Away from gimbal, the angles come back within 1e-5, with the outputs preset to 1 rather than
    // NaN.
    float x = 1, y = 1, z = 1;
    eulerMatrix(10, 20, 30).toEulerAngles(&x, &y, &z);
    EXPECT_NEAR(x, 10, 1e-5);
    EXPECT_NEAR(y, 20, 1e-5);
    EXPECT_NEAR(z, 30, 1e-5);
}

// Exactly straight up or down: the gimbal branch writes x = 0 and puts the
// whole remaining turn into z, so the same rotation comes back.
TEST(EulerRoundTrip, GimbalBranchKeepsTheRotation)
{
    struct Case { float x, y, z; } cases[] = {{30, 90, 0}, {0, 90, 40}, {25, -90, -60}, {-70, -90, 10}, {0, 90, 0}};
    for (auto c : cases) {
        const Matrix4 m = axisProduct(c.x, c.y, c.z);
        // The product of exact axis rotations puts exactly -1 in m[2] at +90 of pitch and +1 at
        // -90, which is what sends toEulerAngles into the gimbal branch.
        ASSERT_EQ(m.m[2], c.y > 0 ? -1.0f : 1.0f);
        float x = 1, y = 1, z = 1;
        m.toEulerAngles(&x, &y, &z);
        EXPECT_EQ(x, 0.0f);
        EXPECT_NEAR(y, c.y, 1e-4);
        expectMatrixNear(axisProduct(x, y, z), m, 1e-5f, "gimbal rotation");
    }
}

TEST(EulerRoundTrip, GimbalWritesZeroX)
{
    Matrix4 m;
    // A pure 90 degree Y rotation reads as (0, 90, 0). The call with a null x pointer must not
    // crash.
    m.setRotation(90, 'Y');
    float x = 5, y = 0, z = 5;
    m.toEulerAngles(&x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_NEAR(y, 90, 1e-4);
    EXPECT_NEAR(z, 0, 1e-4);
    m.toEulerAngles(nullptr, &y, &z);

    // A sine rounded a hair past 1 reads as straight up, never NaN.
    m.m[2] = -1.0000001f;
    m.toEulerAngles(&x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(std::isnan(y) || std::isnan(z));
    // m[8] is the element the XYZ reader takes its sine from; pushed past 1, it still gives finite
    // angles.
    m.m[8] = 1.0001f;
    m.toEulerAnglesXYZ(&x, &y, &z);
    EXPECT_FALSE(std::isnan(x) || std::isnan(y) || std::isnan(z));
}

TEST(EulerXYZ, ReadsTheOtherOrder)
{
    float x = 1, y = 1, z = 1;
    // The identity read in XYZ order gives signed zeros: x and z come back as -0 and y as +0.
    // signbit tells them apart because -0 == 0.
    Matrix4().toEulerAnglesXYZ(&x, &y, &z);
    EXPECT_TRUE(x == 0 && std::signbit(x));
    EXPECT_TRUE(y == 0 && !std::signbit(y));
    EXPECT_TRUE(z == 0 && std::signbit(z));

    struct Case { float x, y, z; } cases[] = {{10, 20, 30}, {-50, 40, 100}, {30, 90, 0}, {30, -90, 0}};
    for (auto c : cases) {
        // rx times ry times rz is the composition that toEulerAnglesXYZ inverts; the ±90 cases use
        // z = 0, so even there all three angles come back.
        Matrix4 rx, ry, rz;
        rx.setRotation(c.x, 'x');
        ry.setRotation(c.y, 'y');
        rz.setRotation(c.z, 'z');
        rx.multiply(&ry);
        rx.multiply(&rz);
        rx.toEulerAnglesXYZ(&x, &y, &z);
        EXPECT_NEAR(x, c.x, 1e-3);
        EXPECT_NEAR(y, c.y, 1e-3);
        EXPECT_NEAR(z, c.z, 1e-3);
    }
}

TEST(Quaternion, SetNormalisesAndZeroStaysZero)
{
    Quaternion q;
    // set takes (w, x, y, z), as get shows, and normalises: (2,0,0,0) becomes w = 1, and (1,1,1,1)
    // has length 2, so each part becomes 0.5. All zeros stay zero instead of being divided by
    // zero.
    q.set(2, 0, 0, 0);
    EXPECT_EQ(q.w, 1);
    q.set(0, 0, 0, 0);
    EXPECT_EQ(q.w, 0);
    EXPECT_EQ(q.length(), 0);
    q.set(1, 1, 1, 1);
    EXPECT_FLOAT_EQ(q.x, 0.5f);
    float w = 0, z = 0;
    q.get(&w, nullptr, nullptr, &z);
    EXPECT_FLOAT_EQ(w, 0.5f);

    Quaternion id;
    // A null axis is accepted. A length-2 axis gives w = 1 and z = 0, the identity, whereas the
    // matrix form normalises such an axis.
    id.setAxisAngle(nullptr, 1);
    const Vector3D longAxis(0, 0, 2);
    q.setAxisAngle(&longAxis, 1);
    EXPECT_EQ(q.w, 1);
    EXPECT_EQ(q.z, 0);
}

TEST(Quaternion, ProductWithConjugateIsIdentity)
{
    struct Case { float x, y, z; } cases[] = {{10, 20, 30}, {-170, 45, 90}, {0, 90, 0}, {33, -12, 250}};
    for (auto c : cases) {
        Quaternion q;
        q.setEuler(c.x, c.y, c.z);
        Quaternion conj;
        // The conjugate negates the vector part. For a unit q, q times its conjugate is the
        // identity, and the identity times q is q.
        conj.set(q.w, -q.x, -q.y, -q.z);
        const Quaternion p = q.multiply(conj);
        EXPECT_NEAR(p.w, 1, 1e-6);
        EXPECT_NEAR(p.x, 0, 1e-6);
        EXPECT_NEAR(p.y, 0, 1e-6);
        EXPECT_NEAR(p.z, 0, 1e-6);
        const Quaternion same = Quaternion().multiply(q);
        EXPECT_FLOAT_EQ(same.w, q.w);
        EXPECT_FLOAT_EQ(same.z, q.z);
    }
}

TEST(Quaternion, ProductMatchesMatrixComposition)
{
    Quaternion a, b;
    a.setEuler(30, 0, 0);
    b.setEuler(0, 0, 60);
    // ab is b times a, the z rotation times the x rotation, and it matches the Rz*Rx matrix of
    // eulerMatrix(30,0,60), so quaternion products compose in the same order as matrices.
    Quaternion ab = b;
    ab *= a; // z then x, as Rz * Rx
    Matrix4 m;
    ab.toMatrix(&m);
    expectMatrixNear(m, eulerMatrix(30, 0, 60), 1e-6f, "qz * qx");
}

TEST(Quaternion, AxisAngleRoundTrip)
{
    const Vector3D up(0, 1, 0);
    Quaternion q;
    q.setAxisAngle(&up, 1);
    Vector3D axis(9, 9, 9);
    float angle = 9;
    // A one-radian turn about y gives back angle 1 and the unit y axis.
    q.toAxisAngle(&axis, &angle);
    EXPECT_NEAR(angle, 1, 1e-6);
    EXPECT_EQ(axis, up);

    Vector3D untouched(7, 7, 7);
    float untouchedAngle = 7;
    // The identity quaternion has no defined axis, so neither output is written; a null axis
    // pointer also leaves the angle unwritten.
    Quaternion().toAxisAngle(&untouched, &untouchedAngle);
    EXPECT_EQ(untouchedAngle, 7);
    EXPECT_EQ(untouched.x, 7);
    q.toAxisAngle(nullptr, &untouchedAngle);
    EXPECT_EQ(untouchedAngle, 7);

    // Matrix and quaternion forms of the same axis-angle agree.
    Matrix4 fromQuat, direct;
    q.toMatrix(&fromQuat);
    direct.setAxisAngle(1, &up);
    expectMatrixNear(fromQuat, direct, 1e-6f, "axis-angle forms");

    float x, y, z;
    // One radian about y reads as a pitch of about 57.3 degrees.
    q.toEulerAngles(&x, &y, &z);
    EXPECT_NEAR(y, Math::radToDeg(1), 1e-4);
}

} // namespace
