// object3d.h -- everything the engine draws: an owned triangle list of
// interleaved vertices with a transform (position, rotation in degrees about
// X then Y then Z, scale, an optional parent) and a material the caller owns.
#pragma once
#include "engine/core/vector3d.h"
#include "engine/graphics/vertex.h"

#include <cstddef>

class Material;
class PhysicsBody;

class Object3D {
public:
    Object3D() { reset(); }
    ~Object3D();
    Object3D(const Object3D&) = delete;
    Object3D& operator=(const Object3D&) = delete;

    // Frees the vertices and puts every field back to its default.
    void reset();

    // Resets and copies count vertices. False (object unchanged) for null
    // vertices or a count of 0 or less; false and a reset object when the
    // memory cannot be had.
    bool setVertices(const Vertex* vertices, int count);
    // As above when copy is set; otherwise resets and adopts the caller's
    // array, which must come from new Vertex[] (the object frees it).
    bool setVertices(Vertex* vertices, int count, bool copy);
    // Vertex i, or an all-zero vertex when i is not below the count.
    const Vertex& vertex(unsigned i) const;
    int vertexCount() const { return vertexCount_; }
    const Vertex* vertices() const { return vertices_; }

    void setMaterial(Material* material) { material_ = material; }
    Material* material() const { return material_; }

    // Hangs this object under parent at offset. A null parent changes
    // nothing; a parent whose own chain leads back here is refused (false),
    // so a chain can never loop.
    bool setParent(Object3D* parent, const Math::Vector3D& offset);
    Object3D* parent() const { return parent_; }
    Math::Vector3D parentOffset() const { return parentOffset_; }

    void setPosition(const Math::Vector3D& v) { position_ = v; }
    void setPosition(const Math::Vector3D& v, bool add) { position_ = add ? position_ + v : v; }
    void setRotation(const Math::Vector3D& degrees) { rotation_ = degrees; }
    void setRotation(const Math::Vector3D& degrees, bool add) { rotation_ = add ? rotation_ + degrees : degrees; }
    // Components equal to 0 (or NaN) become 1.
    void setScale(float s);
    void setScale(const Math::Vector3D& s);
    Math::Vector3D position() const { return position_; }
    Math::Vector3D rotation() const { return rotation_; }
    Math::Vector3D scale() const { return scale_; }
    void position(Math::Vector3D* out) const { if (out) *out = position_; }
    void rotation(Math::Vector3D* out) const { if (out) *out = rotation_; }
    void scale(Math::Vector3D* out) const { if (out) *out = scale_; }

    void setSmooth(bool smooth) { smooth_ = smooth; }
    bool smooth() const { return smooth_; }
    // The process-wide shading default that reset() copies (true at start).
    static void setDefaultSmooth(bool smooth);
    static bool defaultSmooth();
    // Stores value when set is true; returns the default in force.
    static bool defaultSmooth(bool value, bool set);

    // The body whose pose drives this object while drawn; not owned.
    void setPhysicsBody(PhysicsBody* body) { body_ = body; }
    PhysicsBody* physicsBody() const { return body_; }
    // True when a body is set and its rigid body has been created.
    bool hasCreatedBody() const;
    // With a created body: position = the body's origin (when it has a motion
    // state) and rotation = its orientation in degrees, overwriting the
    // object's own. Without one nothing changes. Drawing does this first.
    void applyBodyPose();

    // Reads a "Brovak3D - Model" file into this object (reset first). False
    // and a reset object for a missing, empty, short or malformed file.
    bool loadModel(const char* path);
    // Parses a model held in memory: the mesh, bounds, centre and extent.
    // False and a reset object on any defect.
    bool parseModel(const unsigned char* data, unsigned size);

    // Bounding box of the vertex positions; zero without vertices.
    void computeBounds();
    Math::Vector3D boundsMin() const { return boundsMin_; }
    Math::Vector3D boundsMax() const { return boundsMax_; }
    Math::Vector3D centre() const { return centre_; }
    float extent() const { return extent_; }
    // Rescales positions and the stored box so the largest box coordinate
    // becomes s per axis; the plain form fits the mesh into -1..1.
    void normalizeScale(const Math::Vector3D& s);
    void normalizeScale(float s) { normalizeScale(Math::Vector3D(s, s, s)); }
    void normalizeScale() { normalizeScale(1.0f); }

    // Alpha below which an object is not drawn at all.
    static constexpr float kMinimumAlpha = 0.05f;
    // Draws the mesh with its transform, parent chain and material; nothing
    // without vertices or with an alpha below kMinimumAlpha. A created
    // physics body's pose overwrites position and rotation first.
    void draw();
    // The parents' transforms from the root down: each parent's translation
    // and rotation, then the child's offset. Parent scales are not applied.
    static void applyParentChain(const Object3D* object);

    // A 36-vertex box between two corners given in either order, each face
    // textured 0..1. False and a reset object when memory cannot be had.
    bool makeBox(const Math::Vector3D& a, const Math::Vector3D& b);
    // The box from -half to half.
    bool makeBox(float half);
    // The cube from -1 to 1.
    bool makeBox();
    // As the corner form, with face i textured by rects[i] (low u, low v,
    // high u, high v) where that entry is not null; only a list of exactly
    // six entries is used.
    bool makeBox(const Math::Vector3D& a, const Math::Vector3D& b, const float* const* rects, size_t count);

protected:
    // Takes ownership of a fresh array of count vertices after a reset.
    bool allocateVertices(int count);
    Vertex* mutableVertices() { return vertices_; }

private:
    Object3D* parent_ = nullptr;
    Math::Vector3D parentOffset_;
    Vertex* vertices_ = nullptr;
    int vertexCount_ = 0;
    Material* material_ = nullptr;
    bool smooth_ = true;
    Math::Vector3D position_, rotation_, scale_;
    PhysicsBody* body_ = nullptr;
    Math::Vector3D boundsMin_, boundsMax_, centre_;
    float extent_ = 0;
};
