// events.h -- the one translation of SDL events into engine messages,
// shared by the message pump and the dialog's modal loop. Platform only.
#pragma once
#include "engine/platform/messages.h"

#include <SDL.h>

namespace Platform {

// True when the event means something to the engine; msg then holds it.
bool translateEvent(const SDL_Event& event, Message& msg);
// The desktop virtual-key code of an SDL keycode; 0 for keys the engine has no code for.
uint32_t virtualKey(SDL_Keycode key);
// Window data name that marks the engine's own dialog windows, whose events
// never reach the game's message pump.
extern const char kDialogWindowTag[];

} // namespace Platform
