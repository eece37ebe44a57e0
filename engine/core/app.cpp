// app.cpp -- process-wide application state and the message pump.
#include "engine/core/app.h"

#include "engine/platform/clock.h"
#include "engine/platform/files.h"
#include "engine/platform/messages.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const char kDefaultTitle[] = "Brovak Game Engine\xA9 - App.";
const char kVersion[] = "Brovak Game Engine v2.0.224.2011.10.18";

// Read by worker threads, so atomic; the rest belongs to the main thread.
std::atomic<bool> g_quit{false};
// resetGlobals clears these, but not the focus callback, the window procedure or the title.
int g_exitStatus = 0;
int32_t g_argc = 0;
char** g_argv = nullptr;
int32_t g_framePeriod = 0;
uint32_t g_fps = 0;
App::FocusCallback g_focusCallback = nullptr;
App::WindowProc g_windowProc = nullptr;
void* g_window = nullptr;
void* g_dc = nullptr;
bool g_inactive = false;

// It holds up to 127 characters plus a terminating zero, which setTitle always keeps.
char g_title[128];
bool g_titleDefaulted = false;

void defaultTitle()
{
    if (g_titleDefaulted)
        return;
    std::memset(g_title, 0, sizeof g_title);
    // sizeof includes the terminating zero. The memset leaves the rest of the buffer zero.
    std::memcpy(g_title, kDefaultTitle, sizeof kDefaultTitle);
    g_titleDefaulted = true;
}

} // namespace

App& App::instance()
{
    // The lambda runs once, on the first call, so the globals are cleared before any App exists.
    // The App is never deleted.
    static App* app = [] {
        resetGlobals();
        return new App();
    }();
    return *app;
}

void App::resetGlobals()
{
    g_quit = false;
    g_exitStatus = 0;
    g_argc = 0;
    g_argv = nullptr;
    g_framePeriod = 0;
    g_fps = 0;
    g_window = nullptr;
    g_dc = nullptr;
    g_inactive = false;
}

bool App::init()
{
    g_fps = 60;
    // 16666 microseconds is trunc(1000000 / 60), the same value setFps(60) would give.
    g_framePeriod = 16666;
    std::srand(unsigned(std::time(nullptr)));
    return true;
}

void App::quit() { g_quit = true; }
void App::quitWithStatus(int status)
{
    g_exitStatus = status;
    g_quit = true;
}
bool App::quitting() { return g_quit; }
int App::exitStatus() { return g_exitStatus; }
void App::clearQuit()
{
    g_quit = false;
    g_exitStatus = 0;
}

void App::sleep(int32_t ms)
{
    // Zero and negative values return at once.
    if (ms > 0)
        Platform::sleepMs(uint32_t(ms));
}

std::string App::folderOfPath(const std::string& path)
{
    // Only '/' counts as a separator. "/a/b/c" gives "/a/b/", and "c" gives empty.
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash + 1);
}

std::string App::directory()
{
    // Computed on the first call only; a failure is not retried.
    static const std::string folder = [] {
        std::string path;
        Platform::programPath(path);
        return folderOfPath(path);
    }();
    return folder;
}

const char* App::title()
{
    defaultTitle();
    return g_title;
}

void App::setTitle(const char* text)
{
    defaultTitle();
    if (text == nullptr || text[0] == '\0')
        return;
    std::memset(g_title, 0, sizeof g_title);
    // With the buffer zeroed and at most 127 bytes copied, a longer text is cut to 127 characters
    // and stays terminated.
    std::strncpy(g_title, text, sizeof g_title - 1);
}

const char* App::setTitleAndGet(const char* text)
{
    setTitle(text);
    return g_title;
}

const char* App::version() { return kVersion; }
const char* engineVersion() { return kVersion; }

uint32_t App::fps() { return g_fps; }
int32_t App::framePeriod() { return g_framePeriod; }

void App::setFps(uint32_t n)
{
    g_fps = n;
    // For example, n = 60 gives 16666 and n = 7 gives 142857.
    g_framePeriod = n == 0 ? 0 : int32_t(1000000.0f / float(n));
}

int32_t App::argc() { return g_argc; }

const char* App::argv(uint32_t i)
{
    // A null argv gives null for every index.
    if (g_argv == nullptr || i >= uint32_t(g_argc))
        return nullptr;
    return g_argv[i];
}

void App::setArgs(int32_t argc, char** argv)
{
    g_argc = argc;
    g_argv = argv;
}

int32_t App::platform() { return 2; }

void App::setFocusCallback(FocusCallback cb) { g_focusCallback = cb; }
App::FocusCallback App::focusCallback() { return g_focusCallback; }

void* App::window() { return g_window; }
void* App::setWindow(void* handle) { return g_window = handle; }
void* App::dc() { return g_dc; }
void* App::setDc(void* handle) { return g_dc = handle; }

bool App::inactive() { return g_inactive; }
void App::setInactive(bool inactive) { g_inactive = inactive; }

void App::setWindowProc(WindowProc proc) { g_windowProc = proc; }
App::WindowProc App::windowProc() { return g_windowProc; }

bool App::pumpMessages()
{
    Platform::Message msg;
    // A message is taken even when no window procedure is set; it is then dropped.
    if (Platform::nextMessage(msg) && g_windowProc != nullptr)
        g_windowProc(msg);
    if (g_inactive) {
        // While inactive, the pump sleeps so that the loop does not spin. The false result tells
        // the caller the window is inactive.
        Platform::sleepMs(50);
        return false;
    }
    return true;
}
