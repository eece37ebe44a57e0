// Translation of SDL events into window messages, on SDL's dummy video driver.
#include "engine/platform/sdl/events.h"
#include "engine/platform/messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Platform;

// Each test gets a hidden window and starts with an empty SDL queue and no posted messages. Events
// from creating the window or from earlier tests therefore never reach drain.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        game = SDL_CreateWindow("game", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(game, nullptr) << SDL_GetError();
        id = SDL_GetWindowID(game);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        clearPostedMessages();
    }
    void TearDown() override
    {
        SDL_DestroyWindow(game);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // A window of 0 means the game's window. Passing another id sends the event to a different
    // window.
    void key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint32 window = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window ? window : id;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void button(Uint32 type, Uint8 which)
    {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = which;
        // These coordinates come back in the message's lParam, with x in the low 16 bits and y in
        // the high 16 bits.
        e.button.x = 3;
        e.button.y = 4;
        SDL_PushEvent(&e);
    }
    void wheel(Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.y = y;
        // A flipped direction reverses the sign, so wheel(1, flipped) arrives as -120.
        e.wheel.direction = direction;
        SDL_PushEvent(&e);
    }
    void windowEvent(Uint8 what, Sint32 a = 0, Sint32 b = 0, Uint32 window = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window ? window : id;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        SDL_PushEvent(&e);
    }
    // Collects messages in order until nextMessage reports that none is left.
    std::vector<Message> drain()
    {
        std::vector<Message> out;
        Message m;
        while (nextMessage(m))
            out.push_back(m);
        return out;
    }

    SDL_Window* game = nullptr;
    Uint32 id = 0;
};

// Letters and digits map to their uppercase character codes, and both Enter keys give 0x0D. Keys
// with no mapping, such as SDLK_UNKNOWN and AUDIOPLAY, give 0.
TEST_F(EventsTest, KeycodesMapToVirtualKeys)
{
    struct Case { SDL_Keycode sym; uint32_t vk; } cases[] = {
        {SDLK_a, 0x41}, {SDLK_z, 0x5A}, {SDLK_e, 0x45}, {SDLK_0, 0x30}, {SDLK_9, 0x39},
        {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D}, {SDLK_BACKSPACE, 0x08}, {SDLK_ESCAPE, 0x1B},
        {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26}, {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28},
        {SDLK_SPACE, 0x20}, {SDLK_F1, 0x70}, {SDLK_F12, 0x7B}, {SDLK_LSHIFT, 0x10},
        {SDLK_RCTRL, 0x11}, {SDLK_KP_5, 0x65}, {SDLK_COMMA, 0xBC}, {SDLK_UNKNOWN, 0},
        {SDLK_AUDIOPLAY, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(virtualKey(c.sym), c.vk) << c.sym;
}

TEST_F(EventsTest, KeysButtonsAndWheelBecomeMessages)
{
    key(SDL_KEYDOWN, SDLK_a);
    key(SDL_KEYUP, SDLK_a);
    // Holding Alt turns the key press into MSG_SYSKEYDOWN. F4 becomes 0x73, which is F1's 0x70
    // plus 3.
    key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    // X1 has no message of its own, so it yields nothing and the list below has nine entries, not
    // ten.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1); // dropped
    wheel(1);
    wheel(-2);
    wheel(1, SDL_MOUSEWHEEL_FLIPPED);
    auto got = drain();
    // Each wheel step is 120 units, kept as a signed 16-bit value in the high word of wParam. So
    // -2 becomes -240, cut to 16 bits.
    struct Want { uint32_t id; uint64_t wParam; } want[] = {
        {MSG_KEYDOWN, 0x41}, {MSG_KEYUP, 0x41}, {MSG_SYSKEYDOWN, 0x73},
        {MSG_LBUTTONDOWN, 0}, {MSG_MBUTTONDOWN, 0}, {MSG_RBUTTONUP, 0},
        {MSG_MOUSEWHEEL, uint64_t(120) << 16}, {MSG_MOUSEWHEEL, uint64_t(uint16_t(-240)) << 16},
        {MSG_MOUSEWHEEL, uint64_t(uint16_t(-120)) << 16},
    };
    // The count is checked first, so the loop below never reads past either array.
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, want[i].id) << i;
        EXPECT_EQ(got[i].wParam, want[i].wParam) << i;
    }
    // This is 3 | 4 << 16, which equals 262147.
    EXPECT_EQ(got[3].lParam, 3 | (4 << 16)); // the cursor position
}

TEST_F(EventsTest, WindowEventsBecomeActivateSizeAndClose)
{
    // Focus lost and focus gained become MSG_ACTIVATE with a low word of 0 and 1. A size change
    // packs 800 | 450 << 16 into lParam. A move yields no message.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 450);
    windowEvent(SDL_WINDOWEVENT_MOVED, 5, 5); // dropped
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    auto got = drain();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].id, MSG_ACTIVATE);
    EXPECT_EQ(got[0].wParam & 0xFFFF, 0u);
    EXPECT_EQ(got[1].id, MSG_ACTIVATE);
    EXPECT_EQ(got[1].wParam & 0xFFFF, 1u);
    EXPECT_EQ(got[2].id, MSG_SIZE);
    EXPECT_EQ(got[2].lParam, 800 | (450 << 16));
    EXPECT_EQ(got[3].id, MSG_CLOSE);
}

// nextMessage skips every event that makes no message within a single call. That is why the first
// call returns the key, and the second returns false once the queue is empty.
TEST_F(EventsTest, IgnoredEventsDoNotCountAsTheMessage)
{
    // A flood of motion ahead of a key press: the key is the first message.
    for (int i = 0; i < 500; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = i;
        SDL_PushEvent(&e);
    }
    key(SDL_KEYDOWN, SDLK_RETURN);
    Message m;
    ASSERT_TRUE(nextMessage(m));
    EXPECT_EQ(m.id, MSG_KEYDOWN);
    EXPECT_EQ(m.wParam, 0x0Du);
    EXPECT_FALSE(nextMessage(m));
}

TEST_F(EventsTest, DialogAndUnknownWindowsAreNotTheGames)
{
    SDL_Window* dialog = SDL_CreateWindow("dialog", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(dialog, nullptr);
    // The tag marks this window as a dialog, so its key and focus events are dropped, as are
    // events for the unknown id 9999. Only the game's B press remains.
    SDL_SetWindowData(dialog, kDialogWindowTag, dialog);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    key(SDL_KEYDOWN, SDLK_a, 0, SDL_GetWindowID(dialog));
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, SDL_GetWindowID(dialog));
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, 9999);
    key(SDL_KEYDOWN, SDLK_b);
    auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 0x42u);
    SDL_DestroyWindow(dialog);
}

TEST_F(EventsTest, PostedMessagesComeFirst)
{
    // A message given to postMessage is returned ahead of queued SDL events, even when the SDL
    // event was pushed first.
    key(SDL_KEYDOWN, SDLK_b);
    postMessage({MSG_KEYDOWN, 0x41, 0});
    auto got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, 0x41u);
    EXPECT_EQ(got[1].wParam, 0x42u);
}

} // namespace
