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

// Fake cursor and client area for tests: while on, the functions above use
// these values and move nothing on the real screen.
void useFakeCursor(bool on);
void setFakeCursor(int x, int y);
// A width below 0 means "no window".
void setFakeClientArea(int originX, int originY, int width, int height);

} // namespace Platform
