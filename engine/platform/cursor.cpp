// cursor.cpp -- routes the cursor functions to the system's set or a stand-in.
#include "engine/platform/cursor.h"

#include "engine/platform/backend.h"

namespace Platform {

namespace {
const CursorBackend* g_cursor = &kSystemCursor;
}

void setCursorBackend(const CursorBackend* backend) { g_cursor = backend ? backend : &kSystemCursor; }

bool cursorScreenPos(int& x, int& y) { return g_cursor->cursorScreenPos(x, y); }
void setCursorScreenPos(int x, int y) { g_cursor->setCursorScreenPos(x, y); }
void showCursor(bool show) { g_cursor->showCursor(show); }
bool clientArea(int& originX, int& originY, int& width, int& height)
{
    return g_cursor->clientArea(originX, originY, width, height);
}

} // namespace Platform
