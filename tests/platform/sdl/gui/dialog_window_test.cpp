// The dialog window on a real display: its own events come back as dialog
// events, the game window's are kept for the message pump, and closing it
// gives the GL context back.
#include "engine/platform/dialogs.h"
#include "engine/platform/sdl/events.h"
#include "engine/platform/messages.h"
#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace Platform;

// Builds a 120×80 game window with a GL context, then opens a 200×60 dialog titled with a Latin-1
// "é" over it and presents a picture of 4 bytes per pixel (200*60*4), each byte 0xCC.
TEST(DialogWindow, TranslatesItsEventsAndKeepsTheGamesForThePump)
{
    void* game = createGlWindow("game", 120, 80, 0);
    ASSERT_NE(game, nullptr) << SDL_GetError();
    void* context = createGlContext(game);
    ASSERT_NE(context, nullptr);

    void* dialog = openDialogWindow(game, "Pseudo \xE9", 200, 60);
    ASSERT_NE(dialog, nullptr);
    std::vector<uint8_t> picture(200 * 60 * 4, 0xCC);
    EXPECT_TRUE(presentDialog(dialog, picture.data(), 200, 60));

    SDL_Window* window = nullptr;
    // The dialog's SDL window is found by scanning window IDs 1 to 63 for the one carrying
    // kDialogWindowTag data, since openDialogWindow hands back no SDL window.
    for (Uint32 id = 1; id < 64 && window == nullptr; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w != nullptr && SDL_GetWindowData(w, kDialogWindowTag) != nullptr)
            window = w;
    }
    ASSERT_NE(window, nullptr);
    // Both queues are emptied so that only the events pushed below reach the dialog and the pump.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    clearPostedMessages();

    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window);
    // One UTF-8 text event holding "aé" must come out as two Char events, 'a' and the Latin-1 byte
    // 0xE9.
    std::strcpy(e.text.text, "a\xC3\xA9");
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    // This key goes to the game window, so waitDialogEvent must not return it; it must reach the
    // pump as MSG_KEYDOWN with 'Z'.
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(game));
    e.key.keysym.sym = SDLK_z;
    SDL_PushEvent(&e);
    e.key.windowID = SDL_GetWindowID(window);
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    e.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 17;
    e.button.y = 23;
    SDL_PushEvent(&e);

    struct Want { DialogEvent::Type type; uint8_t ch; } want[] = {
        {DialogEvent::Char, 'a'}, {DialogEvent::Char, 0xE9}, {DialogEvent::Escape, 0},
        {DialogEvent::Enter, 0}, {DialogEvent::Click, 0},
    };
    DialogEvent got;
    // The loop leaves got holding the last event, the Click, whose position is checked after it.
    for (const Want& w : want) {
        ASSERT_TRUE(waitDialogEvent(dialog, got, 1000));
        EXPECT_EQ(got.type, w.type);
        EXPECT_EQ(got.ch, w.ch);
    }
    EXPECT_EQ(got.x, 17);
    EXPECT_EQ(got.y, 23);
    // A 10 ms wait that returns nothing shows the game's key was not handed to the dialog.
    EXPECT_FALSE(waitDialogEvent(dialog, got, 10));

    // The game's key waits in the pump's queue.
    Message msg;
    bool sawZ = false;
    while (nextMessage(msg))
        sawZ = sawZ || (msg.id == MSG_KEYDOWN && msg.wParam == 'Z');
    EXPECT_TRUE(sawZ);

    closeDialogWindow(dialog);
    EXPECT_EQ(currentGlContext(), context);
    deleteGlContext(context);
    destroyWindow(game);
}

} // namespace
