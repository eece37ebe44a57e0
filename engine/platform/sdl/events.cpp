// events.cpp -- translation of SDL events into the engine's window
// messages: keys through a keycode table, buttons, wheel, focus, size, close.
// Events the engine ignores are dropped here and never reach the pump.
#include "engine/platform/sdl/events.h"

namespace Platform {

// The name serves as the SDL window-data key that marks dialog windows, and a non-null value under
// it means dialog.
const char kDialogWindowTag[] = "tm.dialog";

namespace {

// A row maps one SDL keycode to the desktop virtual-key code sent in wParam.
struct KeyRow {
    SDL_Keycode key;
    uint32_t vk;
};

// Keys whose virtual-key code is not their character's own.
const KeyRow kKeyTable[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09}, {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D},
    {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11}, {SDLK_RCTRL, 0x11},
    {SDLK_LALT, 0x12}, {SDLK_RALT, 0x12}, {SDLK_PAUSE, 0x13}, {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B}, {SDLK_SPACE, 0x20}, {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22},
    {SDLK_END, 0x23}, {SDLK_HOME, 0x24}, {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26},
    {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28}, {SDLK_PRINTSCREEN, 0x2C}, {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E}, {SDLK_LGUI, 0x5B}, {SDLK_RGUI, 0x5C}, {SDLK_APPLICATION, 0x5D},
    {SDLK_KP_0, 0x60}, {SDLK_KP_1, 0x61}, {SDLK_KP_2, 0x62}, {SDLK_KP_3, 0x63},
    {SDLK_KP_4, 0x64}, {SDLK_KP_5, 0x65}, {SDLK_KP_6, 0x66}, {SDLK_KP_7, 0x67},
    {SDLK_KP_8, 0x68}, {SDLK_KP_9, 0x69}, {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F},
    {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
    {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB}, {SDLK_COMMA, 0xBC}, {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE}, {SDLK_SLASH, 0xBF}, {SDLK_BACKQUOTE, 0xC0},
    {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC}, {SDLK_RIGHTBRACKET, 0xDD},
    {SDLK_QUOTE, 0xDE},
};

// Events of the game window only: a dialog's or a destroyed window's are dropped.
bool forGameWindow(Uint32 windowID)
{
    // SDL_GetWindowFromID gives null for a destroyed window's id, so its late events are dropped.
    SDL_Window* window = SDL_GetWindowFromID(windowID);
    return window != nullptr && SDL_GetWindowData(window, kDialogWindowTag) == nullptr;
}

// Each coordinate is cut to 16 bits, with x low and y high. For example, (100, 200) gives 100 |
// 200<<16 = 0x00C80064, and x = -1 becomes 0xFFFF.
uint64_t packXY(int x, int y) { return uint64_t(uint16_t(x)) | (uint64_t(uint16_t(y)) << 16); }

bool translateKey(const SDL_KeyboardEvent& e, Message& msg)
{
    uint32_t vk = virtualKey(e.keysym.sym);
    // Keys with no virtual-key code are dropped.
    if (vk == 0)
        return false;
    // Keys pressed with Alt held, and Alt itself, are system keys on the desktop.
    bool sys = (e.keysym.mod & KMOD_ALT) != 0 || vk == 0x12;
    bool down = e.type == SDL_KEYDOWN;
    // The Alt test picks the SYS pair, and the event type picks down or up.
    msg.id = down ? (sys ? MSG_SYSKEYDOWN : MSG_KEYDOWN) : (sys ? MSG_SYSKEYUP : MSG_KEYUP);
    msg.wParam = vk;
    // No repeat count or scan code is carried.
    msg.lParam = 0;
    return true;
}

bool translateButton(const SDL_MouseButtonEvent& e, Message& msg)
{
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    switch (e.button) {
    case SDL_BUTTON_LEFT: msg.id = down ? MSG_LBUTTONDOWN : MSG_LBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: msg.id = down ? MSG_MBUTTONDOWN : MSG_MBUTTONUP; break;
    case SDL_BUTTON_RIGHT: msg.id = down ? MSG_RBUTTONDOWN : MSG_RBUTTONUP; break;
    // Other buttons, such as the side buttons, give no message.
    default: return false;
    }
    msg.wParam = 0;
    msg.lParam = int64_t(packXY(e.x, e.y));
    return true;
}

bool translateWheel(const SDL_MouseWheelEvent& e, Message& msg)
{
    // One notch is 120, so y = 1 gives 120. A flipped direction is negated to undo the reversal
    // SDL reports.
    int64_t delta = int64_t(e.y) * 120;
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED)
        delta = -delta;
    // Horizontal-only scrolling has y = 0 and is dropped.
    if (delta == 0)
        return false;
    // The delta travels in a signed 16-bit field.
    if (delta > 32767)
        delta = 32767;
    if (delta < -32768)
        delta = -32768;
    msg.id = MSG_MOUSEWHEEL;
    // The cast through int16_t keeps the two's-complement bits. For example, -120 puts 0xFF88 in
    // bits 16 to 31.
    msg.wParam = uint64_t(uint16_t(int16_t(delta))) << 16;
    msg.lParam = 0;
    return true;
}

bool translateWindowEvent(const SDL_WindowEvent& e, Message& msg)
{
    msg.wParam = 0;
    msg.lParam = 0;
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: msg.id = MSG_ACTIVATE; msg.wParam = 0; return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED: msg.id = MSG_ACTIVATE; msg.wParam = 1; return true;
    // SIZE_CHANGED covers every size change, including those the program makes itself. data1 is
    // the width and data2 the height.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        msg.id = MSG_SIZE;
        msg.lParam = int64_t(packXY(e.data1, e.data2));
        return true;
    case SDL_WINDOWEVENT_CLOSE: msg.id = MSG_CLOSE; return true;
    default: return false;
    }
}

} // namespace

// Letters map to 0x41 to 0x5A, digits to 0x30 to 0x39, and F1 to F12 to 0x70 to 0x7B; for example,
// SDLK_c gives 0x43. Other keys are looked up in the table, and 0 means no code.
uint32_t virtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 0x41 + uint32_t(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return 0x30 + uint32_t(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 0x70 + uint32_t(key - SDLK_F1);
    for (const KeyRow& row : kKeyTable) {
        if (row.key == key)
            return row.vk;
    }
    return 0;
}

bool translateEvent(const SDL_Event& event, Message& msg)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    // Each input or window event must first belong to the game window.
    case SDL_KEYUP: return forGameWindow(event.key.windowID) && translateKey(event.key, msg);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return forGameWindow(event.button.windowID) && translateButton(event.button, msg);
    case SDL_MOUSEWHEEL: return forGameWindow(event.wheel.windowID) && translateWheel(event.wheel, msg);
    case SDL_WINDOWEVENT:
        return forGameWindow(event.window.windowID) && translateWindowEvent(event.window, msg);
    case SDL_QUIT:
        // SDL_QUIT belongs to no window and is never filtered.
        msg = Message{MSG_QUIT, 0, 0};
        return true;
    default: return false;
    }
}

bool pollSystemMessage(Message& msg)
{
    // Without video initialized, SDL's queue is not polled at all.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_Event event;
    // Untranslated events are taken off SDL's queue and lost, so the loop continues until one
    // yields a message or the queue is empty.
    while (SDL_PollEvent(&event)) {
        if (translateEvent(event, msg))
            return true;
    }
    return false;
}

} // namespace Platform
