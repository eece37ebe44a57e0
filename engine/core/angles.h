// angles.h -- interpolation by elapsed time and the wrapping of angles in
// degrees, the small helpers that go with keyframe animation.
#pragma once
#include "engine/core/vector3d.h"

#include <cstdint>

// from..to by elapsed/total (extrapolating past total); to when total is 0.
double lerpByTime(uint32_t total, uint32_t elapsed, double from, double to);
// The angle in [-180, 180]; 180 and -180 stay as they are. NaN stays NaN.
float wrapAngle(float degrees);
// a or a -/+ 360, whichever lies strictly closer to reference (a on a tie).
float closestAngle(float a, float reference);
// Each angle wrapped into out; unless normalizeOnly, then moved to the turn
// closest to the wrapped reference. Null out does nothing.
void wrapAnglesTowards(const Math::Vector3D& reference, const Math::Vector3D& angles, bool normalizeOnly,
                       Math::Vector3D* out);
Math::Vector3D wrapAnglesTowards(const Math::Vector3D& reference, const Math::Vector3D& angles,
                                 bool normalizeOnly);
Math::Vector3D wrapAnglesTowards(const Math::Vector3D& reference, const Math::Vector3D& angles);
