// Sprite placement without a display: the anchor table, layer clamping,
// sizes, UV rectangles, and that a sprite covers the same window rectangle
// at every depth under the engine's projection.
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kFov = 75.0f;
constexpr float kAspect = 16.0f / 9.0f;

struct WindowRect { float left, top, right, bottom; };

// Where the quad lands in screen units (0..aspect across, 0..1 down) under a
// perspective of kFov / kAspect with no camera: x_ndc = X / (-z tan(fov/2) aspect).
WindowRect projected(const Sprite& s)
{
    const Math::Vector3D p = s.position();
    const double t = std::tan(kFov * M_PI / 360.0);
    WindowRect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (unsigned i = 0; i < 6; ++i) {
        const Vertex& v = s.vertex(i);
        const double ndcX = (p.x + v.x) / (-p.z * t * kAspect), ndcY = (p.y + v.y) / (-p.z * t);
        const float sx = float((ndcX + 1) * 0.5 * kAspect), sy = float((1 - ndcY) * 0.5);
        r.left = std::fmin(r.left, sx);
        r.right = std::fmax(r.right, sx);
        r.top = std::fmin(r.top, sy);
        r.bottom = std::fmax(r.bottom, sy);
    }
    return r;
}

void expectRect(const WindowRect& r, float left, float top, float right, float bottom, const char* what)
{
    EXPECT_NEAR(r.left, left, 1e-4) << what;
    EXPECT_NEAR(r.top, top, 1e-4) << what;
    EXPECT_NEAR(r.right, right, 1e-4) << what;
    EXPECT_NEAR(r.bottom, bottom, 1e-4) << what;
}

Sprite& quadAt(Sprite& s, float depth, float x, float y, float w, float h, float ax, float ay)
{
    EXPECT_TRUE(s.makeQuad());
    s.setPosition({0, 0, depth}, false, false);
    s.setScreenSize(w, h, false);
    s.setScreenPosition(x, y, false);
    s.setAnchor(ax, ay, false);
    s.placeIn(kFov, kAspect);
    return s;
}

TEST(SpritePlacement, FullWindowAtEveryDepth)
{
    for (float depth : {-1.0f, -10.0f, -100.0f, -201.0f}) {
        Sprite s;
        quadAt(s, depth, 0, 0, kAspect, 1, 0, 0);
        expectRect(projected(s), 0, 0, kAspect, 1, "full window");
    }
}

TEST(SpritePlacement, AnchorTable)
{
    struct Case { float ax, ay, left, top; const char* what; } cases[] = {
        {0, 0, 0.8f, 0.4f, "top-left at the point"},
        {0.5f, -0.5f, 0.7f, 0.3f, "centred on the point"},
        {1, -1, 0.6f, 0.2f, "bottom-right at the point"},
        {0.5f, 0, 0.7f, 0.4f, "centred across, hanging down"},
    };
    for (auto c : cases) {
        for (float depth : {-10.0f, -100.0f}) {
            Sprite s;
            quadAt(s, depth, 0.8f, 0.4f, 0.2f, 0.2f, c.ax, c.ay);
            expectRect(projected(s), c.left, c.top, c.left + 0.2f, c.top + 0.2f, c.what);
        }
    }
}

TEST(SpritePlacement, LayersAndSizes)
{
    Sprite s;
    ASSERT_TRUE(s.makeQuad());
    struct Case { float layer, depth; } cases[] = {{250, -1}, {200, -1}, {-3, -201}, {NAN, -201}, {0, -201}, {5, -196}};
    for (auto c : cases) {
        s.setLayer(c.layer);
        EXPECT_EQ(s.position().z, c.depth) << c.layer;
    }
    s.setScreenSize(-1, 2);
    EXPECT_EQ(s.screenWidth(), 0);
    EXPECT_EQ(s.screenHeight(), 2);
    s.setScreenSize(NAN, 0.5f, false);
    EXPECT_EQ(s.screenWidth(), 0);

    // Before the window exists the aspect is 1, and that is the default width.
    EXPECT_EQ(Sprite::aspect(), Screen::aspect());
    Sprite fresh;
    EXPECT_EQ(fresh.screenWidth(), Screen::aspect());
    EXPECT_EQ(fresh.screenHeight(), 1);
}

TEST(SpritePlacement, NothingWithoutTheQuad)
{
    Sprite s;
    s.setPosition({0, 0, -10}, false, false);
    s.setScreenPosition(0.5f, 0.5f);
    s.setUvRect(0, 0, 0.5f, 0.5f);
    EXPECT_EQ(s.vertexCount(), 0);
    EXPECT_EQ(s.position().x, 0); // no placement happened
    Sprite::setScreenPosition(nullptr, 1, 1);
    Sprite::setUvRect(nullptr, 0, 0, 1, 1);

    // makeQuad on a sprite that has one restores the template and keeps the rest.
    quadAt(s, -10, 0.1f, 0.1f, 0.5f, 0.5f, 0, 0);
    s.setScreenPosition(0.2f, 0.2f, false);
    ASSERT_TRUE(s.makeQuad());
    EXPECT_EQ(s.vertex(1).y, -1);
    EXPECT_EQ(s.screenX(), 0.2f);
    EXPECT_EQ(s.position().z, -10);
}

TEST(SpritePlacement, UvRectangles)
{
    Sprite s;
    ASSERT_TRUE(s.makeQuad());
    // The left half of the image's top quarter; texture rows are stored flipped.
    s.setUvRect(0, 0, 0.5f, 0.25f);
    s.setUvRect(0, 0, 0.5f, 0.25f); // repeatable: reads the template
    for (unsigned i = 0; i < 6; ++i) {
        const Vertex& t = Sprite::quadTemplate()[i];
        const Vertex& v = s.vertex(i);
        EXPECT_EQ(v.u, t.u == 1 ? 0.5f : 0.0f) << i;
        EXPECT_EQ(v.v, t.v == 1 ? 1.0f : 0.75f) << i;
    }
    // The top edge of the quad (y = 0) shows the rectangle's top.
    for (unsigned i = 0; i < 6; ++i) {
        if (s.vertex(i).y == 0) {
            EXPECT_EQ(s.vertex(i).v, 1.0f);
        }
    }
}

} // namespace
