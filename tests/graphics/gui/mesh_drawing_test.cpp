// Sprites and 3D objects drawn into the real window and read back: layers,
// depth order against draw order, the alpha cut-off, the blending modes,
// parent chains and material colours, and a textured sprite from a file.
#include "engine/core/animation.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/image.h"
#include "engine/graphics/material.h"
#include "engine/graphics/object3d.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/textured_sprite.h"
#include "engine/graphics/window.h"
#include "engine/platform/clock.h"

#include <GL/gl.h>

#include "tests/graphics/gui/gui_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Rgb { int r, g, b; };

class MeshDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Every test of this program shares the one window of the process.
        created = openTestWindow();
    }
    void SetUp() override
    {
        ASSERT_TRUE(created);
        // Drawing changes GL state the other tests of this window rely on.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        Screen::lighting(false, true);
        Window::beginFrame(Screen::window());
    }
    void TearDown() override
    {
        if (created)
            glPopAttrib();
    }

    // The colour at a window pixel, x from the left and y from the top.
    static Rgb pixel(int x, int y)
    {
        uint8_t p[4] = {};
        glReadPixels(x, Screen::clientHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    static void expectColour(int x, int y, Rgb want, const char* what)
    {
        const Rgb got = pixel(x, y);
        EXPECT_TRUE(std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 && std::abs(got.b - want.b) <= 3)
            << what << " at " << x << "," << y << ": got " << got.r << "," << got.g << "," << got.b;
    }
    // The window pixel (from the top-left) of a point under the engine's
    // projection with no camera.
    static void project(const Math::Vector3D& p, int* x, int* y)
    {
        const double t = std::tan(Screen::fieldOfView() * M_PI / 360.0);
        const double ndcX = p.x / (-p.z * t * Screen::aspect()), ndcY = p.y / (-p.z * t);
        *x = int(std::lround((ndcX + 1) * 0.5 * Screen::clientWidth()));
        *y = int(std::lround((1 - ndcY) * 0.5 * Screen::clientHeight()));
    }

    // A full-window sprite of one flat colour at a layer.
    static void drawFullWindow(Sprite& s, Material& m, float layer, Math::Vector3D colour)
    {
        ASSERT_TRUE(s.makeQuad());
        m.reset();
        m.setColour(colour);
        s.setMaterial(&m);
        s.setLayer(layer);
        s.setScreenSize(Sprite::aspect(), 1);
        s.draw();
    }

    static bool created;
};
bool MeshDrawing::created = false;

TEST_F(MeshDrawing, FullWindowSpriteAtNearestAndFarthestLayer)
{
    for (float layer : {Sprite::kNearestLayer, Sprite::kFarthestLayer}) {
        Window::beginFrame(Screen::window());
        Sprite s;
        Material m;
        drawFullWindow(s, m, layer, {1, 0, 0});
        const int w = Screen::clientWidth(), h = Screen::clientHeight();
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}})
            expectColour(x, y, {255, 0, 0}, layer == 0 ? "farthest layer" : "nearest layer");
    }
}

TEST_F(MeshDrawing, NearerLayerWinsWhateverTheDrawOrder)
{
    for (bool nearFirst : {true, false}) {
        Window::beginFrame(Screen::window());
        Sprite nearSprite, farSprite;
        Material nearMat, farMat;
        if (nearFirst) {
            drawFullWindow(nearSprite, nearMat, 10, {0, 1, 0});
            drawFullWindow(farSprite, farMat, 5, {1, 0, 0});
        } else {
            drawFullWindow(farSprite, farMat, 5, {1, 0, 0});
            drawFullWindow(nearSprite, nearMat, 10, {0, 1, 0});
        }
        expectColour(240, 136, {0, 255, 0}, nearFirst ? "near drawn first" : "near drawn last");
    }
}

TEST_F(MeshDrawing, AlphaCutOff)
{
    Sprite s;
    Material m;
    ASSERT_TRUE(s.makeQuad());
    s.setMaterial(&m);
    s.setLayer(100);
    s.setScreenSize(Sprite::aspect(), 1);
    m.setAlpha(0.04f);
    s.draw();
    expectColour(240, 136, {0, 0, 0}, "alpha 0.04");
    m.setAlpha(0.05f);
    s.draw();
    const Rgb faint = pixel(240, 136);
    EXPECT_GT(faint.r, 5) << "alpha 0.05 draws";
    EXPECT_LT(faint.r, 30) << "alpha 0.05 blends";
}

// A picture clear on its left half and half-transparent green on its right,
// drawn at layer 10 over red at layer 1, then blue at layer 5: the blue shows
// only where the picture left no depth behind.
TEST_F(MeshDrawing, BlendingModes)
{
    struct Case {
        Blending blending;
        Rgb left, right;
    };
    const Case cases[] = {
        {Blending::Blend, {255, 0, 0}, {127, 128, 0}},
        {Blending::Opaque, {0, 255, 0}, {0, 255, 0}},
        {Blending::SkipClear, {0, 0, 255}, {127, 128, 0}},
    };
    Image image;
    ASSERT_TRUE(image.create(8, 8));
    for (int i = 0; i < 64; ++i)
        image.pixels()[i] = i % 8 < 4 ? 0x0000FF00u : 0x8000FF00u;  // bytes R, G, B, A
    Texture picture;
    ASSERT_TRUE(picture.setImage(&image));
    picture.setFilter(TextureFilterNearest);
    for (const Case& c : cases) {
        Window::beginFrame(Screen::window());
        Sprite red, top, blue;
        Material redMat, topMat, blueMat;
        drawFullWindow(red, redMat, 1, {1, 0, 0});
        ASSERT_TRUE(top.makeQuad());
        topMat.setTexture(&picture);
        topMat.setBlending(c.blending);
        top.setMaterial(&topMat);
        top.setLayer(10);
        top.setScreenSize(Sprite::aspect(), 1);
        top.draw();
        drawFullWindow(blue, blueMat, 5, {0, 0, 1});
        const std::string what = "mode " + std::to_string(int(c.blending));
        expectColour(Screen::clientWidth() / 4, 136, c.left, (what + ", clear half").c_str());
        expectColour(Screen::clientWidth() * 3 / 4, 136, c.right, (what + ", half-transparent half").c_str());
    }
}

// A parent at (1, -2, -10) turned 90 degrees about Z (and scaled, which must
// not matter); the child hangs at offset (3, 0, 0) with its own position
// (1, 0, 0): both turn with the parent, so the child's centre lands at
// (1, -2, -10) + (0, 4, 0).
TEST_F(MeshDrawing, ChildOfRotatedParentLandsWhereTheMathsSays)
{
    Object3D parent, child;
    parent.setPosition({1, -2, -10});
    parent.setRotation({0, 0, 90});
    parent.setScale(3.0f);
    ASSERT_TRUE(child.makeBox(0.5f));
    Material m;
    m.setColour({0, 0, 1});
    child.setMaterial(&m);
    ASSERT_TRUE(child.setParent(&parent, {3, 0, 0}));
    child.setPosition({1, 0, 0});
    child.draw();

    int x, y;
    project({1, 2, -10}, &x, &y);
    expectColour(x, y, {0, 0, 255}, "child under the turned parent");
    project({5, -2, -10}, &x, &y);
    expectColour(x, y, {0, 0, 0}, "where an unturned parent would put it");
}

// The current camera moves every mesh: its translation of +2 on x brings a
// box at x = -2 to the middle of the window.
TEST_F(MeshDrawing, MeshesDrawUnderTheCurrentCamera)
{
    Camera moved;
    moved.setPosition({2, 0, 0});
    moved.makeCurrent();
    Object3D box;
    ASSERT_TRUE(box.makeBox(0.5f));
    box.setPosition({-2, 0, -10});
    Material m;
    m.setColour({1, 1, 0});
    box.setMaterial(&m);
    box.draw();
    // No camera can be unset, so an identity camera takes its place for the other tests.
    static Camera identity;
    identity.makeCurrent();
    expectColour(240, 136, {255, 255, 0}, "box moved by the camera");
    int x, y;
    project({-2, 0, -10}, &x, &y);
    expectColour(x, y, {0, 0, 0}, "where it would be without the camera");
}

TEST_F(MeshDrawing, UntexturedMaterialDrawsItsColour)
{
    Object3D box;
    ASSERT_TRUE(box.makeBox(1.0f));
    box.setPosition({0, 0, -10});
    Material m;
    m.setColour({0.2f, 0.6f, 1.0f});
    Texture empty; // nothing to upload: its id stays 0 and it draws untextured
    m.setTexture(&empty);
    EXPECT_EQ(empty.glId(), 0u);
    box.setMaterial(&m);
    box.draw();
    expectColour(240, 136, {51, 153, 255}, "material colour");
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat shininess = -1;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 128);
}

// A picture red in its top half and blue in its bottom half, drawn full
// window from a PNG file, and moved by a playing animation.
TEST_F(MeshDrawing, TexturedSpriteFromFileFollowsItsAnimation)
{
    Image image;
    ASSERT_TRUE(image.create(64, 64));
    image.fill(0xFFFF0000);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(image.pixels());
    for (int i = 32 * 64; i < 64 * 64; ++i) { // bottom rows: R, G, B, A = blue
        bytes[4 * i] = 0;
        bytes[4 * i + 2] = 255;
    }
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "textured_sprite_gui";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "halves.png").string();
    ASSERT_TRUE(image.save(file.c_str(), 0));

    TexturedSprite* sprite = TexturedSprite::createFromFile(file.c_str(), true);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(Texture::defaultFilter(), 1);
    EXPECT_NE(sprite->texture().glId(), 0u);
    sprite->draw();
    expectColour(240, 20, {255, 0, 0}, "top half");
    expectColour(240, 250, {0, 0, 255}, "bottom half");

    // Half-size, moved right by the animation's channel 0 over one second.
    Platform::driveClock(true);
    Platform::setDrivenClock(1'000'000, 1000);
    Animation anim;
    anim.addKeyframe(0, 0, 0, 0, 0, 0, 0);
    anim.addKeyframe(1000, Sprite::aspect() * 0.5f, 0, 0, 0, 0, 0);
    sprite->setScreenSize(Sprite::aspect() * 0.5f, 1, false);
    TexturedSprite::setAnimation(sprite, &anim);
    anim.play();
    Platform::advanceDrivenClock(1'000'000);
    Window::beginFrame(Screen::window());
    sprite->draw();
    Platform::driveClock(false);
    EXPECT_FALSE(anim.isPlaying());
    expectColour(120, 20, {0, 0, 0}, "left half left empty");
    expectColour(360, 20, {255, 0, 0}, "moved to the right half");

    TexturedSprite::setAnimation(sprite, nullptr);
    TexturedSprite::destroyArray(sprite);
    std::filesystem::remove_all(dir);
}

} // namespace
