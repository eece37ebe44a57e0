// The real window under a display: compatibility context, fixed GL state,
// the multisample search, read-back of cleared and layered pixels.
#include "engine/platform/messages.h"
#include "tests/graphics/gui/gui_window.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class WindowTest : public ::testing::Test {
protected:
    // The window is opened once for the whole suite and every test shares its GL context, so state
    // a test changes, such as the clear colour or enabled capabilities, carries into the tests
    // after it; created lets each test stop early if there is no context.
    static void SetUpTestSuite() { created = openTestWindow(); }
    void SetUp() override { ASSERT_TRUE(created); }

    // Reads one pixel with GL's bottom-left origin and packs it as 0xRRGGBB without alpha; a green
    // clear reads back as 0x00FF00.
    static uint32_t pixel(int x, int y)
    {
        uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    static bool created;
};
bool WindowTest::created = false;

TEST_F(WindowTest, ContextIsCompatibilityProfile)
{
    GLint mask = 0;
    glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &mask);
    EXPECT_EQ(mask & 0x1 /* core */, 0);
    // Fixed-function calls are accepted.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glRotatef(10, 0, 1, 0);
    glPopMatrix();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(Screen::clientWidth(), 480);
    EXPECT_EQ(Screen::clientHeight(), 272);
    EXPECT_EQ(Screen::windowWidth(), 480u);
}

TEST_F(WindowTest, FixedStateAndProjection)
{
    for (GLenum cap : {GLenum(GL_TEXTURE_2D), GLenum(GL_DEPTH_TEST), GLenum(GL_BLEND), GLenum(GL_NORMALIZE), GLenum(GL_MULTISAMPLE)})
        EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;
    for (GLenum cap : {GLenum(GL_LIGHTING), GLenum(GL_CULL_FACE), GLenum(GL_COLOR_MATERIAL)})
        EXPECT_FALSE(glIsEnabled(cap)) << std::hex << cap;
    GLint v = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &v);
    EXPECT_EQ(v, GL_LEQUAL);
    glGetIntegerv(GL_BLEND_SRC, &v);
    EXPECT_EQ(v, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &v);
    EXPECT_EQ(v, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_SHADE_MODEL, &v);
    EXPECT_EQ(v, GL_SMOOTH);
    glGetIntegerv(GL_DEPTH_BITS, &v);
    EXPECT_GE(v, 24);

    EXPECT_EQ(Screen::fieldOfView(), 75.0f);
    EXPECT_EQ(Screen::aspect(), 16.0f / 9.0f);
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // The column-major perspective matrix for a 75 degree vertical field, 16:9 aspect, near 0.1
    // and far 1000: f is the cotangent of 37.5 degrees, about 1.303, so m[0] is about 0.733 and
    // m[11] is -1.
    const double f = 1.0 / std::tan(75.0 * M_PI / 360.0), n = 0.1, far = 1000.0;
    const double expected[16] = {f / (16.0 / 9.0), 0, 0, 0, 0, f, 0, 0,
                                 0, 0, (far + n) / (n - far), -1, 0, 0, 2 * far * n / (n - far), 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-4) << i;
}

TEST_F(WindowTest, MultisampleSearchSettlesBelowTheWishAndKeepsIt)
{
    // llvmpipe makes 4 samples, not 8 or 6.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    // The context has 4 samples while the screen still reports the 8 that were asked for.
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(Screen::multisampleSamples(), 8);

    void* context = nullptr;
    int format = -1;
    // Without a format pointer the search returns 0; with one it returns the count it settled on
    // and stores it there, so asking for 8 gives 4, asking for 2 gives 2, and asking for 0 gives
    // 0.
    EXPECT_EQ(Gl::chooseMultisampleFormat(App::window(), nullptr, 8), 0);
    EXPECT_EQ(Gl::chooseMultisampleFormat(App::window(), &format, 8), 4);
    EXPECT_EQ(format, 4);
    EXPECT_EQ(Gl::chooseMultisampleFormat(App::window(), &format, 2), 2);
    EXPECT_EQ(Gl::chooseMultisampleFormat(App::window(), &format, 0), 0);
    EXPECT_EQ(format, 0);
    (void)context;
    // The search leaves the game's context current.
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 4);
    // Extension names match whole, so a prefix of a listed name is not found.
    EXPECT_TRUE(Gl::hasExtension("GL_ARB_multisample"));
    EXPECT_FALSE(Gl::hasExtension("GL_ARB_multi"));
}

TEST_F(WindowTest, ClearedFrameReadsBackItsColour)
{
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(pixel(10, 10), 0x00FF00u);
    EXPECT_EQ(pixel(470, 260), 0x00FF00u);
    // beginFrame clears the frame, so the centre reads black even though green was cleared just
    // before.
    Window::beginFrame(Screen::window());
    EXPECT_EQ(pixel(240, 136), 0x000000u);
    EXPECT_TRUE(Window::swapBuffers());
}

TEST_F(WindowTest, SizeMessageSetsTheViewport)
{
    // The size message carries the width in its low 16 bits and the height above them, so 800 x
    // 600 is 800 | 600 << 16; a zero width still gives a viewport 1 pixel wide.
    struct Case { int w, h, vw, vh; } cases[] = {{800, 600, 800, 600}, {0, 300, 1, 300}, {480, 272, 480, 272}};
    for (auto c : cases) {
        windowProc(Platform::Message{Platform::MSG_SIZE, 0, int64_t(c.w | (c.h << 16))});
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        EXPECT_EQ(vp[2], c.vw);
        EXPECT_EQ(vp[3], c.vh);
    }
}

// Draws a full-window quad of one colour at distance z in front of the eye.
void quad(float z, float r, float g, float b)
{
    // Wide enough to cover the window at that distance.
    float s = z;
    glColor3f(r, g, b);
    glBegin(GL_QUADS);
    glVertex3f(-s, -s, -z);
    glVertex3f(s, -s, -z);
    glVertex3f(s, s, -z);
    glVertex3f(-s, s, -z);
    glEnd();
}

TEST_F(WindowTest, NeighbouringSpriteLayersKeepTheirOrderInBothDrawOrders)
{
    // The game's layers lie one unit apart from 191 to 201 units away.
    glDisable(GL_TEXTURE_2D);
    // With depth testing on, the red quad one unit nearer must win at the centre pixel whichever
    // quad is drawn first, even this far out, where depth values lie close together.
    for (float nearZ : {191.0f, 195.0f, 200.0f}) {
        for (bool nearFirst : {true, false}) {
            Window::beginFrame(Screen::window());
            if (nearFirst) {
                quad(nearZ, 1, 0, 0);
                quad(nearZ + 1, 0, 0, 1);
            } else {
                quad(nearZ + 1, 0, 0, 1);
                quad(nearZ, 1, 0, 0);
            }
            EXPECT_EQ(pixel(240, 136), 0xFF0000u) << nearZ << (nearFirst ? " near first" : " far first");
        }
    }
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

} // namespace
