// window.cpp -- creating the game window and its OpenGL context once per
// process, with the multisample search and the GL state all drawing relies on.
#include "engine/graphics/window.h"

#include "engine/core/app.h"
#include "engine/graphics/screen.h"
#include "engine/platform/window.h"

#include <GL/gl.h>

#include <cstring>

namespace {

void* g_context = nullptr;
bool g_creationStarted = false;

// The last probe of the multisample search that worked: a hidden window of
// the game's size and title with its context. Window creation takes it as
// the game window rather than making the same window again: every context
// costs start-up time of its own.
struct Probe {
    void* window = nullptr;
    void* context = nullptr;
};
Probe g_probe;

void dropProbe()
{
    Platform::deleteGlContext(g_probe.context);
    Platform::destroyWindow(g_probe.window);
    g_probe = Probe{};
}

// One try of a multisampled window and context at `samples`; a probe that
// works is kept (the one before it dropped). The context current before is
// current again afterwards.
bool canMakeSamples(int samples)
{
    void* previousWindow = Platform::currentGlWindow();
    void* previousContext = Platform::currentGlContext();
    dropProbe();
    void* probe = Platform::createGlWindow(App::title(), Screen::width(), Screen::height(), samples);
    if (probe == nullptr)
        return false;
    void* context = Platform::createGlContext(probe);
    if (context == nullptr)
        Platform::destroyWindow(probe);
    else
        g_probe = Probe{probe, context};
    Platform::makeGlCurrent(previousWindow, previousContext);
    return context != nullptr;
}

// The largest even sample count from `samples` down to 2 that the system can
// make, its probe kept; 0 when none works. A count the system cannot make
// fails window or context creation.
int searchSamples(int samples)
{
    for (int n = samples; n >= 2; n -= 2) {
        if (canMakeSamples(n))
            return n;
    }
    return 0;
}

// Centres the window on the desktop with the outer size of Screen.
void centre(void* window)
{
    int desktopWidth, desktopHeight;
    Platform::desktopSize(desktopWidth, desktopHeight);
    int w = int(Screen::windowWidth());
    int h = int(Screen::windowHeight());
    Platform::setWindowBounds(window, desktopWidth / 2 - w / 2, desktopHeight / 2 - h / 2, w, h);
}

void setFixedState(bool multisample)
{
    Screen::setViewport(Screen::width(), Screen::height());
    // The aspect is fixed whatever the window's size: a wider window stretches.
    Screen::setPerspective(75.0f, 16.0f / 9.0f, 0.1f, 1000.0f);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClearStencil(0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_NORMALIZE);
    if (multisample)
        glEnable(GL_MULTISAMPLE);
}

} // namespace

Window::Window() { releaseContext(this); }
Window::~Window() { releaseContext(this); }

Window& Window::instance()
{
    static Window window;
    return window;
}

void Window::releaseContext(Window* window)
{
    if (window != nullptr)
        window->created_ = false;
    if (g_context != nullptr) {
        Platform::makeGlCurrent(nullptr, nullptr);
        Platform::deleteGlContext(g_context);
        g_context = nullptr;
    }
}

bool Window::creationStarted() { return g_creationStarted; }

bool Window::createOnce()
{
    if (g_creationStarted)
        return true;
    g_creationStarted = true;
    Window& window = instance();
    Screen::setWindow(&window);
    return create(&window);
}

bool Window::create(Window* window)
{
    if (window->created_)
        return true;
    window->created_ = true;
    App::instance();
    App::setWindowProc(windowProc);

    // With a multisample wish the search runs first, and the window it found
    // at the largest count the system makes becomes the game window. Without
    // a wish, or when no count works, a plain window; the wish is dropped.
    const bool multisample = Screen::multisampleSamples() != 0;
    const bool found = multisample && searchSamples(Screen::multisampleSamples()) > 0;
    void* handle = found ? g_probe.window : Platform::createGlWindow(App::title(), Screen::width(), Screen::height(), 0);
    App::setWindow(handle);
    if (handle == nullptr)
        return false;
    Screen::applyClientSize(uint32_t(Screen::width()), uint32_t(Screen::height()));
    centre(handle);
    // The window is its own drawing surface.
    App::setDc(handle);
    g_context = found ? g_probe.context : Platform::createGlContext(handle);
    g_probe = Probe{};
    if (g_context == nullptr || !Platform::makeGlCurrent(handle, g_context))
        return false;
    if (multisample && !(found && Gl::hasExtension("GL_ARB_multisample")))
        Screen::disableMultisample();
    Platform::showWindow(App::window());
    // The platform keeps the window from being sized below its first size.
    Platform::setWindowMinimumSize(App::window(), int(Screen::windowWidth()), int(Screen::windowHeight()));
    setFixedState(multisample);
    return true;
}

bool Window::swapBuffers() { return Platform::swapGlWindow(App::dc()); }

namespace Gl {

bool listHasExtension(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || name[0] == '\0')
        return false;
    const size_t length = std::strlen(name);
    for (const char* hit = std::strstr(list, name); hit != nullptr; hit = std::strstr(hit + 1, name)) {
        bool starts = hit == list || hit[-1] == ' ';
        bool ends = hit[length] == '\0' || hit[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

bool hasExtension(const char* name)
{
    return listHasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

int chooseMultisampleFormat(void*, int* format, int samples)
{
    // The probes are windows of their own; the window given is not touched.
    if (format == nullptr)
        return 0;
    *format = samples > 0 && hasExtension("GL_ARB_multisample") ? searchSamples(samples) : 0;
    dropProbe();
    return *format;
}

} // namespace Gl
