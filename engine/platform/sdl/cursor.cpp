// cursor.cpp -- cursor and client area through SDL.
#include "engine/platform/backend.h"

#include <SDL.h>

namespace Platform {

namespace {

// The engine has one window: the one whose GL context is current.
SDL_Window* engineWindow()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    return SDL_GL_GetCurrentWindow();
}

bool sdlCursorScreenPos(int& x, int& y)
{
    x = y = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_GetGlobalMouseState(&x, &y);
    return true;
}

void sdlSetCursorScreenPos(int x, int y)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_WarpMouseGlobal(x, y);
}

void sdlShowCursor(bool show)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool sdlClientArea(int& originX, int& originY, int& width, int& height)
{
    SDL_Window* w = engineWindow();
    if (w == nullptr)
        return false;
    SDL_GetWindowPosition(w, &originX, &originY);
    SDL_GetWindowSize(w, &width, &height);
    return true;
}

} // namespace

const CursorBackend kSystemCursor = {sdlCursorScreenPos, sdlSetCursorScreenPos, sdlShowCursor, sdlClientArea};

} // namespace Platform
