// gui_window.h -- the one window every test of this program shares: the
// game's size and an 8-sample wish.
#pragma once
#include "engine/core/app.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/window.h"

inline bool openTestWindow()
{
    if (!Window::creationStarted()) {
        Screen::setSize(480, 272);
        Screen::setMultisample(true, 8);
    }
    return Window::createOnce() && App::window() != nullptr;
}
