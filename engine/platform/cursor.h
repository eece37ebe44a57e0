// cursor.h -- the mouse cursor in screen coordinates and the window's client
// area on the screen.
#pragma once

namespace Platform {

// Cursor position on the screen; false (0, 0) when it cannot be read.
bool cursorScreenPos(int& x, int& y);
// Moves the cursor to a screen position.
void setCursorScreenPos(int x, int y);
// Shows or hides the cursor over the window.
void showCursor(bool show);
// Screen position of the client area's top-left corner and its size; false
// when there is no window.
bool clientArea(int& originX, int& originY, int& width, int& height);

// The same functions as a set, so tests can stand a fake cursor behind them.
struct CursorBackend {
    bool (*cursorScreenPos)(int&, int&);
    void (*setCursorScreenPos)(int, int);
    void (*showCursor)(bool);
    bool (*clientArea)(int&, int&, int&, int&);
};
// Routes every function above to `backend`; null restores the system's.
void setCursorBackend(const CursorBackend* backend);

} // namespace Platform
