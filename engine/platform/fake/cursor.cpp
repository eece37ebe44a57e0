// cursor.cpp -- the fake cursor that tests stand behind the cursor functions.
#include "engine/platform/fake/cursor.h"

#include "engine/platform/cursor.h"

namespace Platform {

namespace {
int g_x = 0, g_y = 0;
// Width -1 means no window until setFakeClientArea is called with a width of 0 or more.
int g_originX = 0, g_originY = 0, g_width = -1, g_height = -1;

bool fakeScreenPos(int& x, int& y)
{
    x = g_x;
    y = g_y;
    return true;
}

// Goes through setFakeCursor so that a move made by the engine is what fakeScreenPos reads back.
void fakeSetScreenPos(int x, int y) { setFakeCursor(x, y); }

void fakeShow(bool) {}

bool fakeClientArea(int& originX, int& originY, int& width, int& height)
{
    originX = g_originX;
    originY = g_originY;
    width = g_width;
    height = g_height;
    return g_width >= 0;
}

const CursorBackend kFake = {fakeScreenPos, fakeSetScreenPos, fakeShow, fakeClientArea};
} // namespace

// Off passes null, which setCursorBackend takes as a request to restore the system's set.
void useFakeCursor(bool on) { setCursorBackend(on ? &kFake : nullptr); }

void setFakeCursor(int x, int y)
{
    g_x = x;
    g_y = y;
}

void setFakeClientArea(int originX, int originY, int width, int height)
{
    g_originX = originX;
    g_originY = originY;
    g_width = width;
    g_height = height;
}

} // namespace Platform
