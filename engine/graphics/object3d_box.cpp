// object3d_box.cpp -- the box primitive: six faces of two triangles, each
// face with its own normal and texture coordinates 0..1 (or a rectangle).
#include "engine/graphics/object3d.h"

namespace {

// One corner of a face: texture u and v (0 or 1), and whether each of the
// face's two varying coordinates takes the box's maximum.
struct FaceCorner { float u, v; bool firstMax, secondMax; };

struct Face {
    float nx, ny, nz;
    int fixedAxis;      // 0 x, 1 y, 2 z
    bool fixedMax;      // the fixed coordinate is the maximum (else the minimum)
    int first, second;  // the two varying axes, in table order
    FaceCorner corners[6];
};

const Face kFaces[6] = {
    {0, 0, 1, 2, true, 0, 1,
     {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 0, 1, 0}}},
    {0, 0, -1, 2, false, 0, 1,
     {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 1, 1}, {1, 0, 0, 0}, {0, 1, 1, 1}, {1, 1, 0, 1}}},
    {1, 0, 0, 0, true, 1, 2,
     {{1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 1, 1}, {1, 0, 0, 0}, {0, 1, 1, 1}, {1, 1, 1, 0}}},
    {-1, 0, 0, 0, false, 1, 2,
     {{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 0, 0, 1}}},
    {0, 1, 0, 1, true, 0, 2,
     {{0, 1, 0, 0}, {1, 1, 1, 0}, {1, 0, 1, 1}, {0, 1, 0, 0}, {1, 0, 1, 1}, {0, 0, 0, 1}}},
    {0, -1, 0, 1, false, 0, 2,
     {{1, 0, 0, 0}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 0, 0}, {0, 1, 1, 1}, {0, 0, 1, 0}}},
};

float& axisOf(Vertex& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

} // namespace

bool Object3D::makeBox(const Math::Vector3D& a, const Math::Vector3D& b)
{
    return makeBox(a, b, nullptr, 0);
}

bool Object3D::makeBox(float half) { return makeBox(Math::Vector3D(-half, -half, -half), Math::Vector3D(half, half, half)); }

bool Object3D::makeBox() { return makeBox(1.0f); }

bool Object3D::makeBox(const Math::Vector3D& a, const Math::Vector3D& b, const float* const* rects, size_t count)
{
    if (!allocateVertices(36))
        return false;
    const float lo[3] = {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    const float hi[3] = {a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y, a.z < b.z ? b.z : a.z};
    Vertex* out = mutableVertices();
    for (int f = 0; f < 6; ++f) {
        const Face& face = kFaces[f];
        const float* rect = rects && count == 6 ? rects[f] : nullptr;
        for (const FaceCorner& c : face.corners) {
            Vertex& v = *out++;
            v.u = rect ? (c.u == 1 ? rect[2] : rect[0]) : c.u;
            v.v = rect ? (c.v == 1 ? rect[3] : rect[1]) : c.v;
            v.nx = face.nx;
            v.ny = face.ny;
            v.nz = face.nz;
            axisOf(v, face.fixedAxis) = face.fixedMax ? hi[face.fixedAxis] : lo[face.fixedAxis];
            axisOf(v, face.first) = c.firstMax ? hi[face.first] : lo[face.first];
            axisOf(v, face.second) = c.secondMax ? hi[face.second] : lo[face.second];
        }
    }
    boundsMin_.set(lo[0], lo[1], lo[2]);
    boundsMax_.set(hi[0], hi[1], hi[2]);
    return true;
}
