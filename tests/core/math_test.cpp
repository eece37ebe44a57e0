// Scalar math, the two three-float records and UIntArray.
#include "engine/core/math.h"
#include "engine/core/uint_array.h"
#include "engine/core/vector3d.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Reinterprets the float's storage as a 32-bit integer, so the checks below compare exact bit
// patterns; float equality would treat -0 and 0 as equal and could never match a NaN.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(MathConstants, ExactBits)
{
    // Checking the literal 5e-6f against the same pattern ties kTolerance to that literal exactly,
    // not just to something close to it.
    EXPECT_EQ(bits(Math::kTolerance), 0x36A7C5ACu);
    EXPECT_EQ(bits(5e-6f), 0x36A7C5ACu);
    EXPECT_EQ(bits(Math::kUnitLow), 0x3F7FFFACu);
    EXPECT_EQ(bits(Math::kUnitHigh), 0x3F80002Au);
    EXPECT_EQ(bits(Math::kDegToRad), 0x3C8EFA36u);
    EXPECT_EQ(bits(Math::kRadToDeg), 0x42652EE0u);
    EXPECT_EQ(bits(Math::kMillion), 0x49742400u);
    EXPECT_EQ(bits(Math::kMicro), 0x358637BDu);
    // The angle factors are one ulp off the nearest floats, on purpose.
    EXPECT_EQ(bits(float(M_PI / 180.0)) + 1, bits(Math::kDegToRad));
    // Both neighbours are computed in double and narrowed with float(), so the comparison is
    // against the correctly rounded single-precision factor; degrees-to-radians sits one ulp above
    // it and radians-to-degrees one ulp below.
    EXPECT_EQ(bits(float(180.0 / M_PI)) - 1, bits(Math::kRadToDeg));
}

TEST(MathScalar, AngleFactorsGiveTheEnginesBits)
{
    // Because the factor is one ulp high, 180 degrees converts to a pi one ulp above float(M_PI),
    // and converting back gives one ulp above the pattern of 180.0f; code that expects an exact
    // 180 after a round trip will not get it.
    const float pi = Math::degToRad(180.0f);
    EXPECT_EQ(bits(pi), 0x40490FDCu);
    EXPECT_EQ(bits(Math::radToDeg(pi)), 0x43340001u);
}

TEST(MathScalar, ApproxEqualIsStrictWithinTolerance)
{
    // The difference must be strictly under kTolerance: a gap of 4e-6 passes, 1e-5 fails, and a
    // gap of one whole tolerance fails too. A NaN argument is never equal, because every
    // comparison with NaN is false.
    EXPECT_TRUE(Math::approxEqual(1.0f, 1.000004f));
    EXPECT_FALSE(Math::approxEqual(1.0f, 1.00001f));
    EXPECT_FALSE(Math::approxEqual(1.0f, 1.0f + Math::kTolerance));
    EXPECT_FALSE(Math::approxEqual(0.0f, std::nanf("")));
}

TEST(MathScalar, ClampAndSnap)
{
    // Arguments are (low, value, high): -1 is raised to 0, and a value sitting on the upper bound
    // is kept.
    EXPECT_EQ(Math::clamp(0, -1, 10), 0);
    EXPECT_EQ(Math::clamp(0, 5, 10), 5);
    EXPECT_EQ(Math::clamp(0, 10, 10), 10);
    // Magnitudes under the tolerance become 0 for either sign, while 0.000005f, the tolerance
    // itself, is kept, matching the strict bound of approxEqual.
    EXPECT_EQ(Math::snapToZero(0.000004f), 0.0f);
    EXPECT_EQ(Math::snapToZero(-0.000004f), 0.0f);
    EXPECT_EQ(Math::snapToZero(0.000005f), 0.000005f);
}

TEST(MathScalar, TruncationCutsTowardZero)
{
    // Truncation drops digits toward zero instead of rounding: -2.789 at two places gives -2.78,
    // not -2.79, and -0.5 at zero places gives 0. Expected values are float literals, so each
    // result must equal the nearest float of the truncated decimal exactly.
    struct Case { float x; int n; float expected; } cases[] = {
        {2.789f, 1, 2.7f}, {-2.789f, 2, -2.78f}, {2.789f, 0, 2.0f}, {-0.5f, 0, 0.0f},
        {1.2345678f, 9, 1.2345678f}, {3.999f, 2, 3.99f},
    };
    for (auto c : cases)
        EXPECT_EQ(Math::truncateDecimals(c.x, c.n), c.expected) << c.x << " to " << c.n;
    EXPECT_EQ(Math::truncate6(1.2345678f), 1.234567f);
    EXPECT_EQ(Math::truncate6(-1.2345678f), -1.234567f);
    // 1e9 scaled by a million is 1e15, far beyond the int range of about 2.1e9, so the value comes
    // back unchanged.
    EXPECT_EQ(Math::truncate6(1e9f), 1e9f);
    // Values no int can hold come back untouched instead of overflowing.
    EXPECT_TRUE(std::isnan(Math::truncate6(std::nanf(""))));
    EXPECT_EQ(Math::truncate6(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
    // Decimal counts above nine act as nine and negative counts act as zero, so 2.789 at -3 places
    // gives 2.
    EXPECT_EQ(Math::truncateDecimals(2.789f, 40), Math::truncateDecimals(2.789f, 9));
    EXPECT_EQ(Math::truncateDecimals(2.789f, -3), 2.0f);
}

TEST(Vector3D, EqualityDistanceAndNulls)
{
    // Equality is tolerance-based on each component: a z gap of 4e-6 counts as equal and 1e-5 does
    // not, with != as the exact negation of ==.
    const Math::Vector3D a(1, 2, 3);
    EXPECT_TRUE(a == Math::Vector3D(1, 2, 3.000004f));
    EXPECT_FALSE(a != Math::Vector3D(1, 2, 3.000004f));
    EXPECT_TRUE(a != Math::Vector3D(1, 2, 3.00001f));

    const Math::Vector3D origin, p(3, 4, 0);
    // Origin to (3,4,0) is the 3-4-5 triangle: squared distance 25, distance 5. A null target
    // gives 0.
    EXPECT_EQ(origin.distance(&p), 5.0f);
    EXPECT_EQ(origin.squaredDistance(&p), 25.0f);
    EXPECT_EQ(origin.distance(nullptr), 0.0f);

    Math::Vector3D v(1, 2, 3);
    // Adding a null pointer leaves the vector unchanged, so only p is added: (1,2,3)+(3,4,0) =
    // (4,6,3), and negating makes z -3.
    v.add(nullptr);
    v.add(&p);
    EXPECT_EQ(v.x, 4);
    EXPECT_EQ(v.y, 6);
    v.negate();
    EXPECT_EQ(v.z, -3);
    // a*2 - a is (1,2,3) again, so y is 2.
    EXPECT_EQ((a * 2 - a).y, 2);
    float gx = 0, gz = 0;
    // get writes only through non-null pointers, so y can be skipped.
    a.get(&gx, nullptr, &gz);
    EXPECT_EQ(gx, 1);
    EXPECT_EQ(gz, 3);
}

TEST(Float3, NormalizeReturnsLengthAndSnaps)
{
    // normalize returns the length measured before scaling: (0,3,4) has length 5 and becomes
    // (0,0.6,0.8), which isUnit accepts.
    QOLM_Float3 v(0, 3, 4);
    EXPECT_EQ(v.normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_TRUE(v.isUnit());

    // A length of 1e-6 is below the tolerance, so normalize still returns that length but sets the
    // vector to exactly zero instead of dividing by it.
    QOLM_Float3 tiny(0.000001f, 0, 0);
    EXPECT_EQ(tiny.normalize(), 0.000001f);
    EXPECT_EQ(tiny, QOLM_Float3(0, 0, 0));
    EXPECT_TRUE(tiny.isZero());
    // Building from a null pointer gives the same vector as the default constructor.
    EXPECT_EQ(QOLM_Float3(nullptr), QOLM_Float3());
}

TEST(Float3, SetNormalNeedsUnitInputs)
{
    const QOLM_Float3 x(1, 0, 0), y(0, 1, 0), twoX(2, 0, 0);
    QOLM_Float3 n(7, 7, 7);
    // setNormal stores the cross product of two unit vectors, so x and y give (0,0,1).
    EXPECT_TRUE(n.setNormal(&x, &y));
    EXPECT_EQ(n, QOLM_Float3(0, 0, 1));

    n.set(7, 7, 7);
    // A non-unit input such as (2,0,0), or a null input, returns false and leaves the target as it
    // was, so x stays 7.
    EXPECT_FALSE(n.setNormal(&twoX, &y));
    EXPECT_FALSE(n.setNormal(nullptr, &y));
    EXPECT_EQ(n.x, 7);

    // Parallel unit inputs are accepted and give the zero vector rather than a failure.
    EXPECT_TRUE(n.setNormal(&x, &x));
    EXPECT_EQ(n, QOLM_Float3(0, 0, 0));

    // The result may overwrite one of its own inputs.
    QOLM_Float3 a = y;
    // y cross x is (0,0,-1): the sign follows operand order, and this result is expected even
    // though a is both an input and the output.
    EXPECT_TRUE(a.setNormal(&a, &x));
    EXPECT_EQ(a, QOLM_Float3(0, 0, -1));

    // The static form returns the default vector on null or non-unit input, since it has no way to
    // report failure.
    EXPECT_EQ(QOLM_Float3::normal(&x, y), QOLM_Float3(0, 0, 1));
    EXPECT_EQ(QOLM_Float3::normal(nullptr, y), QOLM_Float3());
    EXPECT_EQ(QOLM_Float3::normal(&twoX, y), QOLM_Float3());
}

TEST(Float3, AnglesOnlyBetweenUnitVectors)
{
    const QOLM_Float3 x(1, 0, 0), y(0, 1, 0), twoX(2, 0, 0), minusX(-1, 0, 0);
    // Angles are only computed between unit vectors: a non-unit or null operand gives 0 instead. x
    // against -x has cosine -1, i.e. pi radians.
    EXPECT_FLOAT_EQ(x.angleDegrees(&y), 90.0f);
    EXPECT_FLOAT_EQ(x.angleRadians(&minusX), float(M_PI));
    EXPECT_EQ(twoX.angleDegrees(&y), 0.0f);
    EXPECT_EQ(x.angleDegrees(nullptr), 0.0f);
    EXPECT_EQ(x.cosAngle(&minusX), -1.0f);
    EXPECT_EQ(twoX.cosAngle(&x), 0.0f);
}

TEST(Float3, ParallelTable)
{
    // Opposite directions and different lengths both count as parallel, a 0.01 tilt does not, and
    // a zero vector on either side is never parallel.
    struct Case { QOLM_Float3 a, b; bool parallel; } cases[] = {
        {{2, 0, 0}, {-5, 0, 0}, true},
        {{0, 3, 0}, {0, 0.5f, 0}, true},
        {{1, 0, 0}, {1, 0.01f, 0}, false},
        {{0, 0, 0}, {1, 0, 0}, false},
        {{1, 0, 0}, {0, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.isParallel(&c.b), c.parallel) << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y;
    EXPECT_FALSE(QOLM_Float3(1, 0, 0).isParallel(nullptr));
}

TEST(UIntArray, AppendGrowsAndRefusesBadCalls)
{
    UIntArray a;
    const uint32_t first[] = {1, 2, 3}, second[] = {4, 5};
    // The second append continues after the first, giving count 5. at() past the end, or on an
    // empty array, returns 0.
    EXPECT_TRUE(a.append(first, 3));
    EXPECT_TRUE(a.append(second, 2));
    EXPECT_EQ(a.count(), 5u);
    EXPECT_EQ(a.at(0), 1u);
    EXPECT_EQ(a.at(4), 5u);
    EXPECT_EQ(a.at(5), 0u);

    // A zero count or null data is refused and leaves the array untouched.
    EXPECT_FALSE(a.append(first, 0));
    EXPECT_FALSE(a.append(nullptr, 3));
    // A count past 2^32 - 1 is refused before any allocation is tried.
    EXPECT_FALSE(a.append(first, std::numeric_limits<uint32_t>::max() - 2));
    EXPECT_EQ(a.count(), 5u);
    // The tag is a signed value kept apart from the contents.
    a.setTag(-7);
    EXPECT_EQ(a.tag(), -7);
    EXPECT_EQ(UIntArray().at(0), 0u);
}

} // namespace
