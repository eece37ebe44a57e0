// screen.cpp -- the process-wide display settings.
#include "engine/graphics/screen.h"

#include "engine/core/app.h"
#include "engine/platform/window.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// Client size as set through setSize; kept apart from the applied size and the outer size below.
int g_width = 640;
int g_height = 360;
uint32_t g_iconId = 1;
bool g_multisample = false;
// Held at 0 whenever g_multisample is false, by both setMultisample and disableMultisample.
int g_samples = 0;
float g_fov = 1.0f;
float g_aspect = 1.0f;
// The last client size applyClientSize accepted; 0 until its first call with both sides non-zero.
uint32_t g_appliedWidth = 0;
uint32_t g_appliedHeight = 0;
// Stays 0 until applyClientSize runs while App::window() is non-null, which is how that function
// tells a size only remembered from one computed.
uint32_t g_outerWidth = 0;
uint32_t g_outerHeight = 0;
bool g_lighting = false;
Window* g_window = nullptr;

} // namespace

// A function-local static gives one Screen per process; all the state lives in the globals above,
// so the instance itself holds nothing.
Screen& Screen::instance()
{
    static Screen screen;
    return screen;
}

void Screen::setSize(int width, int height)
{
    g_width = width;
    g_height = height;
}
int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

int Screen::setMultisample(bool enable, int samples)
{
    // Example: (true, 3) leaves the wish off with g_samples 0 yet returns 3; (true, 4) turns it on
    // with 4 samples.
    bool valid = samples == 2 || samples == 4 || samples == 6 || samples == 8;
    g_multisample = enable && valid;
    g_samples = g_multisample ? samples : 0;
    return samples;
}
int Screen::multisampleSamples() { return g_multisample ? g_samples : 0; }
void Screen::disableMultisample()
{
    g_multisample = false;
    g_samples = 0;
}

void Screen::setIconId(uint32_t id) { g_iconId = id; }
uint32_t Screen::iconId() { return g_iconId; }

Window* Screen::window() { return g_window; }
void Screen::setWindow(Window* window) { g_window = window; }

int Screen::clientWidth()
{
    // The platform call fills both sides; each call queries the window anew and keeps one of them.
    int w, h;
    Platform::windowClientSize(App::window(), w, h);
    return w;
}

int Screen::clientHeight()
{
    int w, h;
    Platform::windowClientSize(App::window(), w, h);
    return h;
}

void Screen::applyClientSize(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return;
    // A size remembered before the window existed is computed once it does.
    bool computed = g_outerWidth != 0 || App::window() == nullptr;
    if (width == g_appliedWidth && height == g_appliedHeight && computed)
        return;
    g_appliedWidth = width;
    g_appliedHeight = height;
    // The window system draws the frame itself: the outer size is the client size.
    if (App::window() != nullptr) {
        g_outerWidth = width;
        g_outerHeight = height;
    }
}
uint32_t Screen::windowWidth() { return g_outerWidth; }
uint32_t Screen::windowHeight() { return g_outerHeight; }

float Screen::fieldOfView() { return g_fov; }
float Screen::aspect() { return g_aspect; }

void Screen::setPerspective(float fov, float aspect, float zNear, float zFar)
{
    g_fov = fov;
    g_aspect = aspect;
    // The mode is left at GL_MODELVIEW with an identity matrix, so any modelview transform set
    // before is discarded; needs the GL context current.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, aspect, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Screen::setViewport(int width, int height)
{
    glViewport(0, 0, width < 1 ? 1 : width, height < 1 ? 1 : height);
}

void Screen::setClip(int x, int y, int width, int height)
{
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    // GL counts rows from the bottom.
    glScissor(x, clientHeight() - y - height, width, height);
    glEnable(GL_SCISSOR_TEST);
}

void Screen::clearClip() { glDisable(GL_SCISSOR_TEST); }

bool Screen::lighting(bool value, bool set)
{
    if (set)
        g_lighting = value;
    return g_lighting;
}
