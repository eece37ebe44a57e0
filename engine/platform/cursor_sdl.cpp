// cursor_sdl.cpp -- cursor and client area through SDL.
#include "engine/platform/cursor.h"

#include <SDL.h>

namespace Platform {

namespace {
// While this is set, every function below answers from the fake values and makes no SDL call that
// moves or shows anything.
bool g_fake = false;
int g_fakeX = 0, g_fakeY = 0;
// A width of -1 stands for no window, so the fake client area reports none until setFakeClientArea
// gives a width of 0 or more.
int g_fakeOriginX = 0, g_fakeOriginY = 0, g_fakeW = -1, g_fakeH = -1;

// The engine has one window: the one whose GL context is current.
SDL_Window* engineWindow()
{
    // Checked first so that no SDL call is made before the video subsystem is up; the result is
    // then null, as it is when no GL context is current.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    return SDL_GL_GetCurrentWindow();
}
} // namespace

bool cursorScreenPos(int& x, int& y)
{
    if (g_fake) {
        x = g_fakeX;
        y = g_fakeY;
        return true;
    }
    // Zeroed before the check, so a failed read still leaves (0, 0) as the header promises.
    x = y = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_GetGlobalMouseState(&x, &y);
    return true;
}

void setCursorScreenPos(int x, int y)
{
    if (g_fake) {
        // In fake mode a move is only recorded, so the next cursorScreenPos reads it back.
        g_fakeX = x;
        g_fakeY = y;
        return;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_WarpMouseGlobal(x, y);
}

void showCursor(bool show)
{
    if (!g_fake && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool clientArea(int& originX, int& originY, int& width, int& height)
{
    if (g_fake) {
        originX = g_fakeOriginX;
        originY = g_fakeOriginY;
        width = g_fakeW;
        height = g_fakeH;
        return g_fakeW >= 0;
    }
    // Uses the window whose context is current; without one there is no client area to report.
    SDL_Window* w = engineWindow();
    if (w == nullptr)
        return false;
    SDL_GetWindowPosition(w, &originX, &originY);
    SDL_GetWindowSize(w, &width, &height);
    return true;
}

void useFakeCursor(bool on) { g_fake = on; }

void setFakeCursor(int x, int y)
{
    g_fakeX = x;
    g_fakeY = y;
}

void setFakeClientArea(int originX, int originY, int width, int height)
{
    g_fakeOriginX = originX;
    g_fakeOriginY = originY;
    g_fakeW = width;
    g_fakeH = height;
}

} // namespace Platform
