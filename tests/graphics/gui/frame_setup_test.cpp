// The frame set-up read back from OpenGL: the eight lights, the lighting
// switch and the camera transforms.
#include "engine/graphics/camera.h"
#include "engine/graphics/light.h"
#include "tests/graphics/gui/gui_window.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>

namespace {

class FrameSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openTestWindow());
        for (int n = 1; n <= 8; ++n)
            Light::get(n) = Light();
        Light::setLightingEnabled(false);
        atRest().makeCurrent();
    }
    void TearDown() override
    {
        Light::setLightingEnabled(false);
        atRest().makeCurrent();
    }

    static std::array<float, 4> lightValue(int index, GLenum what)
    {
        std::array<float, 4> v{};
        glGetLightfv(GLenum(GL_LIGHT0 + index), what, v.data());
        return v;
    }

    // Cameras made current must outlive the test: the engine keeps the pointer.
    static Camera& atRest()
    {
        static Camera camera;
        return camera;
    }
    static Camera& fresh()
    {
        static Camera camera;
        camera = Camera();
        return camera;
    }
};

TEST_F(FrameSetupTest, GameLightingSendsLightOneOnly)
{
    Light& one = Light::get(1);
    one.setAmbient({0.25f, 0.5f, 0.75f});
    one.setDiffuse({1, 1, 1});
    one.setSpecular({0.125f, 0.125f, 0.125f});
    one.setPosition({0, 0, 10});
    one.setEnabled(true);
    Light::setLightingEnabled(true);
    for (int i = 1; i < 8; ++i)
        glEnable(GLenum(GL_LIGHT0 + i)); // left over from earlier frames
    Window::beginFrame(Screen::window());

    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    for (int i = 1; i < 8; ++i)
        EXPECT_FALSE(glIsEnabled(GLenum(GL_LIGHT0 + i))) << i;
    EXPECT_EQ(lightValue(0, GL_AMBIENT), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(lightValue(0, GL_POSITION), (std::array<float, 4>{0, 0, 10, 0})); // directional: w = 0
    // Specular is kept by the light and never sent: light 0's default stays.
    EXPECT_EQ(lightValue(0, GL_SPECULAR), (std::array<float, 4>{1, 1, 1, 1}));

    one.setDirectional(false);
    Window::beginFrame(Screen::window());
    EXPECT_EQ(lightValue(0, GL_POSITION)[3], 1.0f);
}

TEST_F(FrameSetupTest, LightingOffSendsNoLight)
{
    Light::get(2).setEnabled(true);
    Light::get(2).setAmbient({0.5f, 0.5f, 0.5f});
    glEnable(GL_LIGHTING);
    Window::beginFrame(Screen::window());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_EQ(lightValue(1, GL_AMBIENT), (std::array<float, 4>{0, 0, 0, 1})); // GL's default
}

std::array<float, 16> modelViewAfter(Camera& camera)
{
    camera.makeCurrent();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Camera::applyCurrent();
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    glLoadIdentity();
    return m;
}

TEST_F(FrameSetupTest, CameraRotatesThenTranslatesOrLooksAt)
{
    Camera& turn = fresh();
    turn.setPosition({0, 0, -5});
    turn.setCenter({0, 90, 0});
    auto m = modelViewAfter(turn);
    // 90 degrees about Y, then 5 units along -z of the turned frame (world -x).
    const float expected[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, -5, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-5) << i;

    Camera& look = fresh();
    look.setLookAt(true);
    look.setPosition({0, 0, 5});
    EXPECT_EQ(look.up(), Math::Vector3D(0, 1, 0));
    m = modelViewAfter(look);
    EXPECT_NEAR(m[14], -5, 1e-5);
    EXPECT_NEAR(m[0], 1, 1e-5);
}

TEST_F(FrameSetupTest, LightsStayFixedInTheWorldUnderTheCamera)
{
    Camera& turn = fresh();
    turn.setCenter({0, 90, 0});
    turn.makeCurrent();
    Light::get(1).setEnabled(true);
    Light::get(1).setPosition({0, 0, 10});
    Light::setLightingEnabled(true);
    Window::beginFrame(Screen::window());
    // The light's direction was taken under the camera: +z of the world is +x of the eye.
    auto p = lightValue(0, GL_POSITION);
    EXPECT_NEAR(p[0], 10, 1e-4);
    EXPECT_NEAR(p[2], 0, 1e-4);
    // And the model-view is left at the identity.
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    EXPECT_EQ(mv[12], 0.0f);
    EXPECT_EQ(mv[0], 1.0f);
}

} // namespace
