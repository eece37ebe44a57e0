// window.h -- the one game window and its OpenGL compatibility context.
// Handles are opaque pointers; a test can swap the whole set of functions
// for a fake through setWindowBackend.
#pragma once

namespace Platform {

// Opens a hidden, resizable window for OpenGL drawing (8-bit RGB, 24-bit depth,
// double-buffered) with `samples` samples per pixel, 0 for none. The title is
// Latin-1. Null when the window system or such a pixel format is unavailable.
void* createGlWindow(const char* title, int width, int height, int samples);
// Creates a compatibility-profile context on the window and makes it current.
// Null on failure.
void* createGlContext(void* window);
// Makes the context current on the window (both null: none). False on failure.
bool makeGlCurrent(void* window, void* context);
// The window and context current now (null when none).
void* currentGlWindow();
void* currentGlContext();
// Deletes a context (null: nothing).
void deleteGlContext(void* context);
// Destroys a window (null: nothing).
void destroyWindow(void* window);
// Shows the window, raises it and gives it the input focus.
void showWindow(void* window);
// Presents the back buffer. False on failure or without a window.
bool swapGlWindow(void* window);
// Moves and sizes the window's client area.
void setWindowBounds(void* window, int x, int y, int width, int height);
// The smallest client size the user may size the window to.
void setWindowMinimumSize(void* window, int width, int height);
// The current client area; 0 x 0 without a window.
void windowClientSize(void* window, int& width, int& height);
// The desktop size of the first display; 0 x 0 when unknown.
void desktopSize(int& width, int& height);
// Why the window system last refused to open a window or make a context, in
// its own words; empty when it never has. Implemented by the backend itself.
const char* windowSystemError();

// The same functions as a set, for tests that run without a window system.
struct WindowBackend {
    void* (*createGlWindow)(const char*, int, int, int);
    void* (*createGlContext)(void*);
    bool (*makeGlCurrent)(void*, void*);
    void* (*currentGlWindow)();
    void* (*currentGlContext)();
    void (*deleteGlContext)(void*);
    void (*destroyWindow)(void*);
    void (*showWindow)(void*);
    bool (*swapGlWindow)(void*);
    void (*setWindowBounds)(void*, int, int, int, int);
    void (*setWindowMinimumSize)(void*, int, int);
    void (*windowClientSize)(void*, int&, int&);
    void (*desktopSize)(int&, int&);
};
// Routes every function above to `backend`; null restores the system's.
void setWindowBackend(const WindowBackend* backend);

} // namespace Platform
