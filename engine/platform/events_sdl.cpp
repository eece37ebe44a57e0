// events_sdl.cpp -- translation of the window system's events into engine
// messages. Until a window exists there is nothing to translate.
#include "engine/platform/messages.h"

namespace Platform {

bool pollSystemMessage(Message&) { return false; }

} // namespace Platform
