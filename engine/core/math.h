// math.h -- the engine's scalar math: its fixed tolerance and angle factors,
// approximate comparison, clamping, snapping and decimal truncation.
// Squares and sums are single precision; roots, divisions by lengths and
// trigonometry are double precision, each result rounded to single on store.
#pragma once
#include <bit>
#include <cstdint>

namespace Math {

// Zero tests, snapping and approximate equality (5e-6).
inline constexpr float kTolerance = std::bit_cast<float>(0x36A7C5ACu);
// A length is unit when strictly between these two.
inline constexpr float kUnitLow = std::bit_cast<float>(0x3F7FFFACu);
inline constexpr float kUnitHigh = std::bit_cast<float>(0x3F80002Au);
// Degrees to radians: one ulp above the float nearest pi/180, kept as the
// engine has always used it so stored angles read back the same.
inline constexpr float kDegToRad = std::bit_cast<float>(0x3C8EFA36u);
// Radians to degrees: one ulp below the float nearest 180/pi.
inline constexpr float kRadToDeg = std::bit_cast<float>(0x42652EE0u);
// Half of kDegToRad, for half-angle rotations.
inline constexpr float kHalfDegToRad = std::bit_cast<float>(0x3C0EFA36u);
// Truncation to six decimals.
inline constexpr float kMillion = std::bit_cast<float>(0x49742400u);
inline constexpr float kMicro = std::bit_cast<float>(0x358637BDu);
// Single-precision pi.
inline constexpr float kPi = std::bit_cast<float>(0x40490FDBu);

// True when b lies strictly inside (a - tolerance, a + tolerance).
bool approxEqual(float a, float b);
// Degrees times the engine's degree factor.
float degToRad(float degrees);
// Radians times the engine's radian factor.
float radToDeg(float radians);
// low when value < low, value when value < high, else high.
float clamp(float low, float value, float high);
// 0 when |x| is below the tolerance, else x.
float snapToZero(float x);
// x cut toward zero to 6 decimals; NaN and infinities come back unchanged.
float truncate6(float x);
// x cut toward zero to n decimals; n is held to 0..9 so 10^n fits 32 bits.
float truncateDecimals(float x, int n);

// A value is zero when |x| is below the tolerance.
inline bool isZero(float x) { return x < kTolerance && x > -kTolerance; }
// A length is unit when strictly inside the unit band.
inline bool isUnitLength(float length) { return length > kUnitLow && length < kUnitHigh; }
// sqrt of a single-precision sum, taken in double and rounded to single.
float rootOf(float sumOfSquares);
// The engine's arc cosine: atan2(sqrt(1 - d^2), d), with d held to [-1, 1]
// so that rounding past 1 cannot give NaN. Radians, rounded to single.
float arcCos(float d);

} // namespace Math
