// Texture upload into the real window's GL context: the picture's top row
// lands at the top of the window, in both pixel forms and every filter.
#include "engine/core/app.h"
#include "engine/graphics/image.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/window.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class TextureUpload : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Window::creationStarted()) {
            Screen::setSize(480, 272);
            Screen::setMultisample(true, 8); // the same window the window tests make
        }
        created = Window::createOnce() && App::window() != nullptr;
    }
    void SetUp() override { ASSERT_TRUE(created); }

    // Draws the texture's picture (w x h of its padded size) over the whole window.
    static void drawFullWindow(const Texture& tex, int w, int h)
    {
        const float s = float(w) / float(tex.width());
        const float t = 1.0f - float(h) / float(tex.height());
        glViewport(0, 0, Screen::clientWidth(), Screen::clientHeight());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex.glId());
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, t); glVertex2f(0, 0);
        glTexCoord2f(s, t); glVertex2f(1, 0);
        glTexCoord2f(s, 1); glVertex2f(1, 1);
        glTexCoord2f(0, 1); glVertex2f(0, 1);
        glEnd();
        glPopAttrib();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glFinish();
    }

    // 0xRRGGBB read back at a window position counted from the top.
    static uint32_t pixelFromTop(int x, int y)
    {
        uint8_t p[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, Screen::clientHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    static bool created;
};
bool TextureUpload::created = false;

// A w x h picture, red in its top half and blue in its bottom half.
void redOverBlue(Image& img, int w, int h)
{
    ASSERT_TRUE(img.create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels()[y * w + x] = y < h / 2 ? 0xFF0000FFu : 0xFFFF0000u; // bytes R,G,B,A
}

TEST_F(TextureUpload, TopOfThePictureIsDrawnAtTheTop)
{
    struct Case { bool packed; int filter; } cases[] = {{false, 0}, {false, 1}, {false, 2}, {true, 0}};
    for (auto c : cases) {
        Image img;
        redOverBlue(img, 100, 60); // padded to 128 x 64
        Texture tex;
        ASSERT_TRUE(tex.setImage(&img));
        tex.setFilter(c.filter);
        tex.uploadPacked(c.packed);
        ASSERT_NE(tex.glId(), 0u);
        EXPECT_EQ(tex.pixels(), nullptr);
        EXPECT_EQ(tex.isRgba4444(), c.packed);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        drawFullWindow(tex, 100, 60);
        const int w = Screen::clientWidth(), h = Screen::clientHeight();
        EXPECT_EQ(pixelFromTop(w / 2, h / 8), 0xFF0000u) << c.packed << " " << c.filter;
        EXPECT_EQ(pixelFromTop(w / 2, h - 1 - h / 8), 0x0000FFu) << c.packed << " " << c.filter;
    }
}

// Grey pictures (the text pictures) go up as luminance and alpha: drawn
// filtered, larger and smaller, blended over the window, they show what the
// same picture in full colour shows. The full-colour one differs only in a
// coloured texel that the drawing never reaches.
TEST_F(TextureUpload, GreyPicturesShowWhatTheirFullColourFormShows)
{
    struct Case { int w, h; } cases[] = {{200, 100}, {1000, 500}};  // drawn larger, then smaller
    for (auto c : cases) {
        const int tw = c.w <= 256 ? 256 : 1024, th = tw / 2;
        Image grey, coloured;
        ASSERT_TRUE(grey.create(tw, th));
        uint32_t seed = 11;
        for (int i = 0; i < tw * th; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t l = seed >> 24, a = (seed >> 16 & 0xFF) < 96 ? 0 : seed >> 8 & 0xFF;
            grey.pixels()[i] = a << 24 | l * 0x10101u;
        }
        ASSERT_TRUE(coloured.create(tw, th));
        std::copy(grey.pixels(), grey.pixels() + tw * th, coloured.pixels());
        coloured.pixels()[(th / 2) * tw + tw - 10] = 0xFF20A0E0u;
        std::vector<uint8_t> shown[2];
        GLint stored[2] = {};
        Image* pictures[2] = {&grey, &coloured};
        for (int i = 0; i < 2; ++i) {
            Texture tex;
            ASSERT_TRUE(tex.setImage(pictures[i]));
            tex.setFilter(TextureFilterLinear);
            tex.upload();
            glBindTexture(GL_TEXTURE_2D, tex.glId());
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &stored[i]);
            drawFullWindow(tex, c.w, c.h);
            shown[i].resize(size_t(Screen::clientWidth()) * size_t(Screen::clientHeight()) * 4);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, Screen::clientWidth(), Screen::clientHeight(), GL_RGBA, GL_UNSIGNED_BYTE, shown[i].data());
        }
        EXPECT_EQ(stored[0], GL_LUMINANCE_ALPHA) << c.w;
        EXPECT_NE(stored[1], GL_LUMINANCE_ALPHA) << c.w;
        EXPECT_NE(shown[0], std::vector<uint8_t>(shown[0].size(), 0)) << "nothing drawn";
        EXPECT_TRUE(shown[0] == shown[1]) << "drawn " << c.w << " x " << c.h;
    }
}

TEST_F(TextureUpload, OnceOnlyAndResetDeletes)
{
    Image img;
    redOverBlue(img, 8, 8);
    Texture tex;
    ASSERT_TRUE(tex.setImage(&img));
    tex.upload();
    const GLuint id = tex.glId();
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(glIsTexture(id));
    tex.setFilter(2); // too late: already uploaded
    EXPECT_EQ(tex.filter(), Texture::defaultFilter());
    tex.upload(); // a second upload does nothing
    EXPECT_EQ(tex.glId(), id);
    tex.setPixels(nullptr, 0, 0); // reset deletes the GL texture
    EXPECT_EQ(tex.glId(), 0u);
    EXPECT_FALSE(glIsTexture(id));
}

} // namespace
