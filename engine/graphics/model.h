// model.h -- the fields of the engine's model files: 7-byte fixed-point
// numbers, vectors of three of them, and big-endian counts. The reader itself
// is Object3D::parseModel.
#pragma once
#include "engine/core/vector3d.h"

#include <cstdint>

namespace Model {

// The 16 bytes every model file starts with (no terminator in the file).
constexpr char kMagic[] = "Brovak3D - Model";
constexpr unsigned kMagicSize = 16;
// Byte 16 of the file: per-record texture coordinates, per-record normal.
constexpr uint8_t kFlagTexCoords = 1;
constexpr uint8_t kFlagNormals = 2;
// Magic, flags and the 4-byte vertex count.
constexpr unsigned kHeaderSize = 21;
constexpr unsigned kNumberSize = 7;

// Bytes per vertex record for the given flags: 22, 43 or 64.
unsigned recordSize(uint8_t flags);
// Sign byte ('-' negative, anything else positive), 24-bit integer part,
// 24-bit fraction in units of 1e-7, computed in floats.
float decodeNumber(const unsigned char* bytes);
// Three numbers at offsets 0, 7 and 14.
Math::Vector3D decodeVector(const unsigned char* bytes);
uint32_t readU32BigEndian(const unsigned char* bytes);
// The larger of |a| and |b|.
float largerAbs(float a, float b);

} // namespace Model
