// Materials and 3D objects without a display: clamped terms, vertex
// ownership, scale rules, parents, bounds and the box primitive.
#include "engine/graphics/material.h"
#include "engine/graphics/object3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace {

using Math::Vector3D;

TEST(Material, DefaultsAndClamping)
{
    Material m;
    EXPECT_EQ(m.colour(), Vector3D(1, 1, 1));
    EXPECT_EQ(m.ambient(), Vector3D(0.2f, 0.2f, 0.2f));
    EXPECT_EQ(m.diffuse(), Vector3D(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(m.alpha(), 1);
    EXPECT_EQ(m.texture(), nullptr);

    struct Case { float in, out; } cases[] = {{1.5f, 1}, {-0.2f, 0}, {NAN, 0}, {0.05f, 0.05f}, {INFINITY, 1}};
    for (auto c : cases) {
        m.setAlpha(c.in);
        EXPECT_EQ(m.alpha(), c.out) << c.in;
        m.setRoughness(c.in);
        EXPECT_EQ(m.roughness(), c.out) << c.in;
    }
    m.setRoughness(0.25f);
    EXPECT_EQ(m.shininess(), 96);

    m.setColour({0.1f, 0.2f, 3.0f}); // colours are not clamped
    EXPECT_EQ(m.colour().z, 3.0f);
    m.reset();
    EXPECT_EQ(m.colour(), Vector3D(1, 1, 1));
    EXPECT_EQ(Material::defaultMaterial().alpha(), 1);
}

TEST(Object3D, VertexOwnershipAndRefusals)
{
    Vertex tri[3];
    tri[2].x = 7;
    Object3D o;
    o.setPosition({1, 2, 3});
    EXPECT_FALSE(o.setVertices(nullptr, 3));
    EXPECT_FALSE(o.setVertices(tri, 0));
    EXPECT_FALSE(o.setVertices(tri, -3));
    EXPECT_EQ(o.position(), Vector3D(1, 2, 3)); // refusals leave the object as it was

    EXPECT_TRUE(o.setVertices(tri, 3));
    EXPECT_EQ(o.vertexCount(), 3);
    EXPECT_EQ(o.vertex(2).x, 7);
    EXPECT_EQ(o.vertex(3).x, 0); // past the end: the zero vertex
    EXPECT_EQ(o.position(), Vector3D()); // replacing the mesh resets the object
    tri[2].x = 9;
    EXPECT_EQ(o.vertex(2).x, 7); // copied, not shared

    Vertex* adopted = new Vertex[6];
    adopted[5].y = 4;
    EXPECT_TRUE(o.setVertices(adopted, 6, false));
    EXPECT_EQ(o.vertices(), adopted);
    EXPECT_EQ(o.vertex(5).y, 4);
    o.reset();
    EXPECT_EQ(o.vertexCount(), 0);
    EXPECT_EQ(o.vertices(), nullptr);
}

TEST(Object3D, ScaleRotationAndSmoothDefaults)
{
    Object3D o;
    EXPECT_EQ(o.scale(), Vector3D(1, 1, 1));
    o.setScale({0, 2, NAN});
    EXPECT_EQ(o.scale(), Vector3D(1, 2, 1));
    o.setScale(0.0f);
    EXPECT_EQ(o.scale(), Vector3D(1, 1, 1));
    o.setScale({-1, 1, 1});
    EXPECT_EQ(o.scale().x, -1);

    o.setRotation({10, 0, 0});
    o.setRotation({5, 1, 0}, true);
    EXPECT_EQ(o.rotation(), Vector3D(15, 1, 0));
    o.setPosition({1, 1, 1}, true);
    o.setPosition({1, 1, 1}, true);
    EXPECT_EQ(o.position(), Vector3D(2, 2, 2));

    EXPECT_TRUE(o.smooth());
    Object3D::setDefaultSmooth(false);
    o.reset();
    EXPECT_FALSE(o.smooth());
    EXPECT_TRUE(Object3D::defaultSmooth(true, true));
    EXPECT_TRUE(Object3D::defaultSmooth(false, false));
    EXPECT_FALSE(o.hasCreatedBody());
}

TEST(Object3D, ParentChainsCannotLoop)
{
    Object3D a, b, c;
    EXPECT_TRUE(b.setParent(&a, {1, 0, 0}));
    EXPECT_TRUE(c.setParent(&b, {0, 1, 0}));
    EXPECT_FALSE(a.setParent(&c, {})); // c -> b -> a: would close a loop
    EXPECT_FALSE(a.setParent(&a, {}));
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_TRUE(c.setParent(nullptr, {5, 5, 5})); // null changes nothing
    EXPECT_EQ(c.parent(), &b);
    EXPECT_EQ(c.parentOffset(), Vector3D(0, 1, 0));
}

// Every corner of a box lies on the face its normal names, and the six
// faces use each of the eight corners.
TEST(Object3D, BoxCornersInEitherOrder)
{
    Object3D forward, backward;
    ASSERT_TRUE(forward.makeBox({-1, -2, -3}, {1, 2, 3}));
    ASSERT_TRUE(backward.makeBox({1, 2, 3}, {-1, -2, -3}));
    ASSERT_EQ(forward.vertexCount(), 36);
    for (unsigned i = 0; i < 36; ++i) {
        const Vertex &f = forward.vertex(i), &b = backward.vertex(i);
        EXPECT_TRUE(f.x == b.x && f.y == b.y && f.z == b.z && f.u == b.u && f.v == b.v) << i;
    }
    EXPECT_EQ(forward.boundsMin(), Vector3D(-1, -2, -3));
    EXPECT_EQ(backward.boundsMax(), Vector3D(1, 2, 3));

    std::set<std::tuple<float, float, float>> corners;
    for (unsigned i = 0; i < 36; ++i) {
        const Vertex& v = forward.vertex(i);
        const float along = v.nx * v.x + v.ny * v.y + v.nz * v.z; // the fixed coordinate, signed
        const float expected = v.nx != 0 ? 1 : v.ny != 0 ? 2 : 3;
        EXPECT_EQ(along, expected) << "vertex " << i;
        EXPECT_TRUE((v.u == 0 || v.u == 1) && (v.v == 0 || v.v == 1));
        corners.insert({v.x, v.y, v.z});
    }
    EXPECT_EQ(corners.size(), 8u);

    // Front face (normal +z), first vertex: u 0, v 0 at min x, min y.
    const Vertex& front = forward.vertex(0);
    EXPECT_TRUE(front.nz == 1 && front.x == -1 && front.y == -2 && front.z == 3 && front.u == 0 && front.v == 0);
    // Last vertex of the top face (normal +y): u 0, v 0 at min x, max z.
    const Vertex& top = forward.vertex(29);
    EXPECT_TRUE(top.ny == 1 && top.x == -1 && top.z == 3 && top.u == 0 && top.v == 0);
}

TEST(Object3D, BoxFormsAndUvRectangles)
{
    Object3D cube;
    ASSERT_TRUE(cube.makeBox());
    EXPECT_EQ(cube.boundsMin(), Vector3D(-1, -1, -1));
    Object3D half;
    ASSERT_TRUE(half.makeBox(0.5f));
    EXPECT_EQ(half.boundsMax(), Vector3D(0.5f, 0.5f, 0.5f));

    const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float* six[6] = {rect, nullptr, nullptr, nullptr, nullptr, rect};
    Object3D textured;
    ASSERT_TRUE(textured.makeBox({0, 0, 0}, {1, 1, 1}, six, 6));
    for (unsigned i = 0; i < 6; ++i) {
        const Vertex& v = textured.vertex(i);
        const Vertex& plain = cube.vertex(i);
        EXPECT_EQ(v.u, plain.u == 1 ? 0.75f : 0.25f);
        EXPECT_EQ(v.v, plain.v == 1 ? 1.0f : 0.5f);
        EXPECT_EQ(textured.vertex(6 + i).u, cube.vertex(6 + i).u); // face 2: no rectangle
    }
    // A list of any other length is ignored.
    Object3D five;
    ASSERT_TRUE(five.makeBox({0, 0, 0}, {1, 1, 1}, six, 5));
    EXPECT_EQ(five.vertex(0).u, cube.vertex(0).u);
}

TEST(Object3D, BoundsAndNormalizeScale)
{
    Vertex v[3];
    v[0].x = 2; v[0].y = -4; v[0].z = 1;
    v[1].x = -1; v[1].y = 3; v[1].z = 0.5f;
    v[2].x = 0; v[2].y = 0; v[2].z = -2;
    Object3D o;
    ASSERT_TRUE(o.setVertices(v, 3));
    o.computeBounds();
    EXPECT_EQ(o.boundsMin(), Vector3D(-1, -4, -2));
    EXPECT_EQ(o.boundsMax(), Vector3D(2, 3, 1));
    o.normalizeScale();
    EXPECT_EQ(o.boundsMin(), Vector3D(-0.25f, -1, -0.5f));
    EXPECT_FLOAT_EQ(o.vertex(0).x, 0.5f);
    o.normalizeScale({2, 1, 1});
    EXPECT_FLOAT_EQ(o.boundsMin().x, -0.5f);

    Object3D empty;
    empty.computeBounds();
    empty.normalizeScale();
    EXPECT_EQ(empty.boundsMax(), Vector3D());
}

} // namespace
