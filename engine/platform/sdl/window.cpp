// window.cpp -- the game window and its OpenGL context on SDL2.
#include "engine/platform/backend.h"

#include "engine/platform/latin1.h"

#include <SDL.h>

#include <string>

namespace Platform {

namespace {

// Why SDL last refused to start video, open a window or make a context.
std::string& lastError()
{
    static std::string reason;
    return reason;
}

bool noteFailure()
{
    lastError() = SDL_GetError();
    return false;
}

// Drivers that draw where no one sees: SDL falls back on them when no
// display answers, and the game would then run unseen, spending the machine
// on frames. They are used only when SDL_VIDEODRIVER names them.
bool invisibleDriver(const std::string& name)
{
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

// Unless SDL_VIDEODRIVER (or the same hint) names a driver, SDL is offered
// only the drivers that show a window, in its own order.
void offerVisibleDrivers()
{
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr)
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (!invisibleDriver(name))
            drivers += (drivers.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

bool videoReady()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    offerVisibleDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return noteFailure();
    // SDL unloads the GL driver with the last GL window, and a failed try of
    // the multisample search is such a window: loaded once here, the driver
    // stays for every try instead of being loaded again for each. A failure
    // shows again, with its reason, when a GL window is made.
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

SDL_Window* sdlWindow(void* window) { return static_cast<SDL_Window*>(window); }

void* sdlCreateGlWindow(const char* title, int width, int height, int samples)
{
    if (!videoReady())
        return nullptr;
    SDL_GL_ResetAttributes();
    // A fixed-function renderer: never a core or ES profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // 24 bits: sprite layers one unit apart two hundred units away must
    // still get distinct depth values.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    std::string utf8 = latin1ToUtf8(title);
    SDL_Window* window = SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr)
        noteFailure();
    return window;
}

void* sdlCreateGlContext(void* window)
{
    if (window == nullptr)
        return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow(window));
    if (context == nullptr)
        noteFailure();
    return context;
}

bool sdlMakeGlCurrent(void* window, void* context)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return window == nullptr && context == nullptr;
    return SDL_GL_MakeCurrent(sdlWindow(window), context) == 0;
}

void* sdlCurrentGlWindow()
{
    return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentWindow() : nullptr;
}

void* sdlCurrentGlContext()
{
    return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentContext() : nullptr;
}

void sdlDeleteGlContext(void* context)
{
    if (context != nullptr)
        SDL_GL_DeleteContext(context);
}

void sdlDestroyWindow(void* window)
{
    if (window != nullptr)
        SDL_DestroyWindow(sdlWindow(window));
}

void sdlShowWindow(void* window)
{
    if (window == nullptr)
        return;
    SDL_ShowWindow(sdlWindow(window));
    SDL_RaiseWindow(sdlWindow(window));
    SDL_SetWindowInputFocus(sdlWindow(window));
}

bool sdlSwapGlWindow(void* window)
{
    if (window == nullptr)
        return false;
    SDL_GL_SwapWindow(sdlWindow(window));
    return true;
}

void sdlSetWindowBounds(void* window, int x, int y, int width, int height)
{
    if (window == nullptr)
        return;
    SDL_SetWindowSize(sdlWindow(window), width, height);
    SDL_SetWindowPosition(sdlWindow(window), x, y);
}

void sdlSetWindowMinimumSize(void* window, int width, int height)
{
    if (window != nullptr)
        SDL_SetWindowMinimumSize(sdlWindow(window), width, height);
}

void sdlWindowClientSize(void* window, int& width, int& height)
{
    width = height = 0;
    if (window != nullptr)
        SDL_GetWindowSize(sdlWindow(window), &width, &height);
}

void sdlDesktopSize(int& width, int& height)
{
    width = height = 0;
    SDL_DisplayMode mode;
    if (videoReady() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    }
}

} // namespace

const char* windowSystemError() { return lastError().c_str(); }

const WindowBackend kSystemWindow = {
    sdlCreateGlWindow, sdlCreateGlContext, sdlMakeGlCurrent, sdlCurrentGlWindow,
    sdlCurrentGlContext, sdlDeleteGlContext, sdlDestroyWindow, sdlShowWindow,
    sdlSwapGlWindow, sdlSetWindowBounds, sdlSetWindowMinimumSize, sdlWindowClientSize,
    sdlDesktopSize,
};

} // namespace Platform
