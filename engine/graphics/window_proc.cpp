// window_proc.cpp -- the window procedure: what each window message does to
// the raw input state, App's flags, the viewport and the window's size.
#include "engine/graphics/window.h"

#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/graphics/screen.h"
#include "engine/platform/messages.h"

namespace {

using namespace Platform;

constexpr uint64_t kScreenSave = 0xF140;
constexpr uint64_t kMonitorPower = 0xF170;

// Edges of a sizing drag that move the bottom or the right side.
bool movesBottom(uint64_t edge) { return edge == 6 || edge == 7 || edge == 8; }
bool movesRight(uint64_t edge) { return edge == 2 || edge == 5 || edge == 8; }

// Keeps the proposed rectangle at least the window's first outer size,
// growing it away from the edge being dragged.
void keepMinimumSize(uint64_t edge, SizingRect* rect)
{
    if (rect == nullptr)
        return;
    int32_t height = rect->bottom - rect->top;
    if (height < int32_t(Screen::windowHeight()))
        height = int32_t(Screen::windowHeight());
    if (movesBottom(edge))
        rect->bottom = rect->top + height;
    else
        rect->top = rect->bottom - height;
    int32_t width = rect->right - rect->left;
    if (width < int32_t(Screen::windowWidth()))
        width = int32_t(Screen::windowWidth());
    if (movesRight(edge))
        rect->right = rect->left + width;
    else
        rect->left = rect->right - width;
}

void activate(bool inactive)
{
    App::setInactive(inactive);
    if (inactive)
        Input::releaseAll();
    if (App::FocusCallback callback = App::focusCallback())
        callback(inactive);
}

} // namespace

int64_t windowProc(const Message& msg)
{
    App::instance();
    switch (msg.id) {
    case MSG_DESTROY:
    case MSG_CLOSE:
    case MSG_QUIT:
        // Closing only asks the loop to stop; the window stays.
        App::quit();
        return 0;
    case MSG_SIZE:
        // The projection stays: a resized window stretches the picture.
        Screen::setViewport(int(msg.lParam & 0xFFFF), int((msg.lParam >> 16) & 0xFFFF));
        return 0;
    case MSG_ACTIVATE:
        activate((msg.wParam & 0xFFFF) == 0);
        return kDefaultHandling;
    case MSG_KEYDOWN:
    case MSG_SYSKEYDOWN:
        Input::setKey(msg.wParam > 255 ? 256 : uint32_t(msg.wParam), true);
        return kDefaultHandling;
    case MSG_KEYUP:
    case MSG_SYSKEYUP:
        Input::setKey(msg.wParam > 255 ? 256 : uint32_t(msg.wParam), false);
        return kDefaultHandling;
    case MSG_LBUTTONDOWN: Input::setButton(0, true); return kDefaultHandling;
    case MSG_LBUTTONUP: Input::setButton(0, false); return kDefaultHandling;
    case MSG_RBUTTONDOWN: Input::setButton(1, true); return kDefaultHandling;
    case MSG_RBUTTONUP: Input::setButton(1, false); return kDefaultHandling;
    case MSG_MBUTTONDOWN: Input::setButton(2, true); return kDefaultHandling;
    case MSG_MBUTTONUP: Input::setButton(2, false); return kDefaultHandling;
    case MSG_MOUSEWHEEL:
        // Whole notches only: C++ division truncates toward zero.
        Input::addWheel(int16_t(uint16_t(msg.wParam >> 16)) / 120);
        return kDefaultHandling;
    case MSG_SYSCOMMAND:
        if (msg.wParam == kScreenSave || msg.wParam == kMonitorPower)
            return 0;
        return kDefaultHandling;
    case MSG_SIZING:
        keepMinimumSize(msg.wParam, reinterpret_cast<SizingRect*>(msg.lParam));
        return 1;
    default: return kDefaultHandling;
    }
}
