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

// One try of a multisampled window and context at `samples`; the probe is
// closed again and the previous context made current.
bool canMakeSamples(int samples)
{
    void* previousWindow = Platform::currentGlWindow();
    void* previousContext = Platform::currentGlContext();
    void* probe = Platform::createGlWindow("", 16, 16, samples);
    if (probe == nullptr)
        return false;
    void* context = Platform::createGlContext(probe);
    bool ok = context != nullptr;
    Platform::deleteGlContext(context);
    Platform::destroyWindow(probe);
    Platform::makeGlCurrent(previousWindow, previousContext);
    return ok;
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

void forgetWindow()
{
    Platform::makeGlCurrent(nullptr, nullptr);
    Platform::deleteGlContext(g_context);
    Platform::destroyWindow(App::window());
    g_context = nullptr;
    App::setWindow(nullptr);
    App::setDc(nullptr);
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

    const bool multisample = Screen::multisampleSamples() != 0;
    const int passes = multisample ? 2 : 1;
    int format = 0;
    for (int pass = 0; pass < passes; ++pass) {
        void* handle = Platform::createGlWindow(App::title(), Screen::width(), Screen::height(), format);
        App::setWindow(handle);
        if (handle == nullptr)
            return false;
        Screen::applyClientSize(uint32_t(Screen::width()), uint32_t(Screen::height()));
        centre(handle);
        // The window is its own drawing surface.
        App::setDc(handle);
        g_context = Platform::createGlContext(handle);
        if (g_context == nullptr || !Platform::makeGlCurrent(handle, g_context))
            return false;
        if (pass == 0 && passes == 2) {
            if (Gl::chooseMultisampleFormat(handle, &format, Screen::multisampleSamples()) > 0) {
                forgetWindow();
                continue;
            }
            // No multisampled format: keep this window and drop the wish.
            Screen::disableMultisample();
            break;
        }
    }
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
    // The probes are windows of their own; the game window is not touched.
    if (format == nullptr)
        return 0;
    *format = 0;
    if (!hasExtension("GL_ARB_multisample") || samples <= 0)
        return 0;
    // A count the system cannot make fails window or context creation.
    for (int n = samples; n >= 2; n -= 2) {
        if (canMakeSamples(n)) {
            *format = n;
            return n;
        }
    }
    return 0;
}

} // namespace Gl
