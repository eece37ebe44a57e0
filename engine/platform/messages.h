// messages.h -- the window-message model the engine runs on. Every input
// reaches the engine as one of these records: from the window system through
// the one translation in the platform layer, or posted directly (tests,
// recorded input).
#pragma once
#include <cstdint>

namespace Platform {

// Message numbers, with the values of the desktop system the engine was
// written for; wParam and lParam are packed the same way.
enum MessageId : uint32_t {
    MSG_NONE = 0x0000,
    MSG_DESTROY = 0x0002,
    MSG_SIZE = 0x0005,          // lParam: client width (low 16 bits), height (high 16 bits)
    MSG_ACTIVATE = 0x0006,      // low word of wParam: 0 inactive, 1 active
    MSG_CLOSE = 0x0010,
    MSG_QUIT = 0x0012,
    MSG_KEYDOWN = 0x0100,       // wParam: virtual-key code
    MSG_KEYUP = 0x0101,
    MSG_SYSKEYDOWN = 0x0104,
    MSG_SYSKEYUP = 0x0105,
    MSG_SYSCOMMAND = 0x0112,    // wParam: command (0xF140 screensaver, 0xF170 monitor power)
    MSG_LBUTTONDOWN = 0x0201,
    MSG_LBUTTONUP = 0x0202,
    MSG_RBUTTONDOWN = 0x0204,
    MSG_RBUTTONUP = 0x0205,
    MSG_MBUTTONDOWN = 0x0207,
    MSG_MBUTTONUP = 0x0208,
    MSG_MOUSEWHEEL = 0x020A,    // high 16 bits of wParam: signed delta in 120ths of a notch
    MSG_SIZING = 0x0214,        // wParam: edge; lParam: pointer to a SizingRect
};

struct Message {
    uint32_t id = MSG_NONE;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// The proposed outer rectangle of a MSG_SIZING message.
struct SizingRect {
    int32_t left, top, right, bottom;
};

// Takes the next message: first one posted with postMessage, then one
// translated from the window system. False when there is none.
bool nextMessage(Message& msg);
// Queues a message as if the window system had sent it.
void postMessage(const Message& msg);
// Drops every posted message.
void clearPostedMessages();

// The window system's side of nextMessage: translates pending system events
// until one gives an engine message (events the engine ignores are dropped
// and do not count). False when none is pending or there is no window.
bool pollSystemMessage(Message& msg);

} // namespace Platform
