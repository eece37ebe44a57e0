// model.cpp -- reading model files into an Object3D. Every record is checked
// against the buffer before it is read, and a vertex count the buffer cannot
// hold is refused before anything is allocated.
#include "engine/graphics/model.h"
#include "engine/graphics/object3d.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace Model {

unsigned recordSize(uint8_t flags)
{
    unsigned size = 1 + 3 * kNumberSize;
    if (flags & kFlagTexCoords)
        size += 3 * kNumberSize;
    if (flags & kFlagNormals)
        size += 3 * kNumberSize;
    return size;
}

namespace {
uint32_t readU24BigEndian(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | bytes[2];
}
} // namespace

float decodeNumber(const unsigned char* bytes)
{
    // Float arithmetic throughout, so values match the files' writers bit for bit.
    float value = float(readU24BigEndian(bytes + 4)) * 1e-7f + float(readU24BigEndian(bytes + 1));
    return bytes[0] == '-' ? -value : value;
}

Math::Vector3D decodeVector(const unsigned char* bytes)
{
    return {decodeNumber(bytes), decodeNumber(bytes + kNumberSize), decodeNumber(bytes + 2 * kNumberSize)};
}

uint32_t readU32BigEndian(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) << 24 | readU24BigEndian(bytes + 1);
}

float largerAbs(float a, float b) { return std::fmax(std::fabs(a), std::fabs(b)); }

} // namespace Model

namespace {

// One record into a vertex; the record is known to lie inside the buffer.
void readVertex(const unsigned char* record, uint8_t flags, Vertex& v)
{
    Math::Vector3D position = Model::decodeVector(record + 1);
    Math::Vector3D normal(0, 0, 1);
    v.u = v.v = 0;
    const unsigned char* next = record + 1 + 3 * Model::kNumberSize;
    if (flags & Model::kFlagTexCoords) {
        v.u = Model::decodeNumber(next);
        v.v = Model::decodeNumber(next + Model::kNumberSize);
        next += 3 * Model::kNumberSize; // the third number is not read
    }
    if (flags & Model::kFlagNormals)
        normal = Model::decodeVector(next);
    v.nx = normal.x;
    v.ny = normal.y;
    v.nz = normal.z;
    v.x = position.x;
    v.y = position.y;
    v.z = position.z;
}

} // namespace

bool Object3D::parseModel(const unsigned char* data, unsigned size)
{
    bool ok = false;
    if (data && size > Model::kHeaderSize + 4 && std::memcmp(data, Model::kMagic, Model::kMagicSize) == 0) {
        const uint8_t flags = data[Model::kMagicSize];
        const uint64_t count = Model::readU32BigEndian(data + Model::kMagicSize + 1);
        const uint64_t record = Model::recordSize(flags);
        // Every record must fit, so a count the buffer cannot hold is refused here.
        if (count != 0 && Model::kHeaderSize + count * record <= size) {
            delete[] vertices_;
            vertexCount_ = 0;
            vertices_ = new (std::nothrow) Vertex[size_t(count)];
            if (vertices_) {
                vertexCount_ = int(count);
                ok = true;
                for (uint64_t i = 0; ok && i < count; ++i) {
                    const unsigned char* at = data + Model::kHeaderSize + i * record;
                    ok = at[0] == 'v';
                    if (ok)
                        readVertex(at, flags, vertices_[i]);
                }
            }
        }
    }
    if (!ok) {
        reset();
        return false;
    }
    computeBounds();
    const Math::Vector3D size3 = boundsMax_ - boundsMin_;
    centre_ = (boundsMin_ + boundsMax_) * 0.5f;
    extent_ = Model::largerAbs(Model::largerAbs(size3.x, size3.y), size3.z);
    return true;
}

bool Object3D::loadModel(const char* path)
{
    reset();
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return false;
    long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    // The reader takes an unsigned size; larger files are no model this engine writes.
    if (size <= 0 || uint64_t(size) > UINT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size_t(size)]);
    bool read = buffer && std::fread(buffer.get(), size_t(size), 1, file) == 1;
    std::fclose(file);
    return read && parseModel(buffer.get(), unsigned(size));
}
