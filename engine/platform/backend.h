// backend.h -- what a backend folder supplies besides the functions it
// implements straight from the contract headers: the system clock, and the
// function sets of the concerns that tests can put a stand-in behind.
// Included by this folder's portable files and by backends, never elsewhere.
#pragma once
#include "engine/platform/cursor.h"
#include "engine/platform/dialogs.h"
#include "engine/platform/joystick.h"
#include "engine/platform/window.h"

#include <cstdint>

namespace Platform {

// Monotonic microseconds since an arbitrary start; never goes back.
int64_t systemMicros();

// The system's own sets, used whenever no stand-in is installed.
extern const WindowBackend kSystemWindow;
extern const CursorBackend kSystemCursor;
extern const JoystickBackend kSystemJoysticks;
extern const DialogBackend kSystemDialogs;

} // namespace Platform
