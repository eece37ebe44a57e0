// window.cpp -- routes the window functions to the system's set or a stand-in.
#include "engine/platform/window.h"

#include "engine/platform/backend.h"

namespace Platform {

namespace {
const WindowBackend* g_backend = &kSystemWindow;
}

void setWindowBackend(const WindowBackend* backend) { g_backend = backend ? backend : &kSystemWindow; }

void* createGlWindow(const char* title, int width, int height, int samples)
{
    // Only forwards the call. Null handles and failures are handled by the backend.
    return g_backend->createGlWindow(title, width, height, samples);
}
void* createGlContext(void* window) { return g_backend->createGlContext(window); }
bool makeGlCurrent(void* window, void* context) { return g_backend->makeGlCurrent(window, context); }
void* currentGlWindow() { return g_backend->currentGlWindow(); }
void* currentGlContext() { return g_backend->currentGlContext(); }
void deleteGlContext(void* context) { g_backend->deleteGlContext(context); }
void destroyWindow(void* window) { g_backend->destroyWindow(window); }
void showWindow(void* window) { g_backend->showWindow(window); }
bool swapGlWindow(void* window) { return g_backend->swapGlWindow(window); }
void setWindowBounds(void* window, int x, int y, int width, int height)
{
    g_backend->setWindowBounds(window, x, y, width, height);
}
void setWindowMinimumSize(void* window, int width, int height)
{
    g_backend->setWindowMinimumSize(window, width, height);
}
void windowClientSize(void* window, int& width, int& height)
{
    g_backend->windowClientSize(window, width, height);
}
void desktopSize(int& width, int& height) { g_backend->desktopSize(width, height); }

} // namespace Platform
