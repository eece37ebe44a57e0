// object3d.cpp -- mesh ownership, transform fields and bounds of Object3D.
#include "engine/graphics/object3d.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {
// reset() reads this, so each object takes the setting current when it is reset; changing it later
// leaves existing objects as they are.
bool gDefaultSmooth = true;

// 0 and NaN mean "unset" for a scale component.
float scaleComponent(float s) { return s == 0.0f || s != s ? 1.0f : s; }
} // namespace

Object3D::~Object3D() { reset(); }

void Object3D::reset()
{
    // The array is deleted even when setVertices adopted it without copying, so an adopted array
    // becomes this object's to free.
    delete[] vertices_;
    vertices_ = nullptr;
    vertexCount_ = 0;
    // Parent, material and body are only forgotten, never freed.
    parent_ = nullptr;
    parentOffset_.set(0, 0, 0);
    material_ = nullptr;
    smooth_ = gDefaultSmooth;
    position_.set(0, 0, 0);
    rotation_.set(0, 0, 0);
    scale_.set(1, 1, 1);
    body_ = nullptr;
    boundsMin_.set(0, 0, 0);
    boundsMax_.set(0, 0, 0);
    centre_.set(0, 0, 0);
    extent_ = 0;
}

bool Object3D::allocateVertices(int count)
{
    // reset() first, so the old mesh and every transform field are cleared; if allocation fails
    // the object stays empty.
    reset();
    vertices_ = new (std::nothrow) Vertex[size_t(count)];
    if (!vertices_)
        return false;
    vertexCount_ = count;
    return true;
}

bool Object3D::setVertices(const Vertex* vertices, int count)
{
    if (!vertices || count <= 0)
        return false;
    if (!allocateVertices(count))
        return false;
    std::memcpy(vertices_, vertices, sizeof(Vertex) * size_t(count));
    return true;
}

bool Object3D::setVertices(Vertex* vertices, int count, bool copy)
{
    if (copy)
        return setVertices(static_cast<const Vertex*>(vertices), count);
    if (!vertices || count <= 0)
        return false;
    reset();
    // Adopted without copying: reset() and the destructor free it with delete[], so it must come
    // from new[].
    vertices_ = vertices;
    vertexCount_ = count;
    return true;
}

const Vertex& Object3D::vertex(unsigned i) const
{
    static const Vertex zero;
    // With no mesh or an index past the end, a shared default-built Vertex comes back instead.
    return vertices_ && i < unsigned(vertexCount_) ? vertices_[i] : zero;
}

bool Object3D::setParent(Object3D* parent, const Math::Vector3D& offset)
{
    // A null parent leaves the current parent and offset as they were and still reports success.
    if (!parent)
        return true;
    // Chains only form here, and never through this object, so they stay finite.
    for (const Object3D* p = parent; p; p = p->parent_)
        if (p == this)
            return false;
    parent_ = parent;
    parentOffset_ = offset;
    return true;
}

void Object3D::setScale(float s) { setScale(Math::Vector3D(s, s, s)); }

void Object3D::setScale(const Math::Vector3D& s)
{
    // Each component of 0 or NaN becomes 1 (s != s holds only for NaN); negative values are kept.
    scale_.set(scaleComponent(s.x), scaleComponent(s.y), scaleComponent(s.z));
}

void Object3D::setDefaultSmooth(bool smooth) { gDefaultSmooth = smooth; }

bool Object3D::defaultSmooth() { return gDefaultSmooth; }

bool Object3D::defaultSmooth(bool value, bool set)
{
    // Called with set false it only reads.
    if (set)
        gDefaultSmooth = value;
    return gDefaultSmooth;
}

void Object3D::computeBounds()
{
    boundsMin_.set(0, 0, 0);
    boundsMax_.set(0, 0, 0);
    if (!vertices_ || vertexCount_ <= 0)
        return;
    // Seeded from the first vertex rather than zero, so a mesh away from the origin gets tight
    // bounds.
    boundsMin_.set(vertices_[0].x, vertices_[0].y, vertices_[0].z);
    boundsMax_ = boundsMin_;
    for (int i = 1; i < vertexCount_; ++i) {
        const Vertex& v = vertices_[i];
        boundsMin_.set(std::fmin(boundsMin_.x, v.x), std::fmin(boundsMin_.y, v.y), std::fmin(boundsMin_.z, v.z));
        boundsMax_.set(std::fmax(boundsMax_.x, v.x), std::fmax(boundsMax_.y, v.y), std::fmax(boundsMax_.z, v.z));
    }
}

void Object3D::normalizeScale(const Math::Vector3D& s)
{
    if (!vertices_ || vertexCount_ <= 0)
        return;
    // Uses the bounds as they stand, so computeBounds must have run; m is the largest absolute
    // coordinate of either corner.
    const float corners[6] = {boundsMin_.x, boundsMin_.y, boundsMin_.z, boundsMax_.x, boundsMax_.y, boundsMax_.z};
    float m = 0;
    for (float c : corners)
        m = std::fmax(m, std::fabs(c));
    // An all-zero mesh is left alone rather than divided by zero.
    if (m == 0.0f)
        return;
    // Dividing by m brings that coordinate to s on each axis: x bounds -2 to 4 with s.x 1 give m
    // 4, factor 0.25, x from -0.5 to 1.
    const float fx = s.x / m, fy = s.y / m, fz = s.z / m;
    for (int i = 0; i < vertexCount_; ++i) {
        vertices_[i].x *= fx;
        vertices_[i].y *= fy;
        vertices_[i].z *= fz;
    }
    // The bounds scale by the same factors, so they stay matched without another pass; centre_ and
    // extent_ are left as they were.
    boundsMin_.set(boundsMin_.x * fx, boundsMin_.y * fy, boundsMin_.z * fz);
    boundsMax_.set(boundsMax_.x * fx, boundsMax_.y * fy, boundsMax_.z * fz);
}
