// message_box.cpp -- information and yes/no boxes over the game window.
#include "engine/core/app.h"

#include "engine/core/raw_input.h"
#include "engine/platform/dialogs.h"

namespace {

int show(const char* caption, const char* text, bool question)
{
    // The box takes the focus: nothing held now may stay down in the raw state.
    Input::releaseAll();
    return Platform::showMessageBox(App::window(), caption, text, question);
}

} // namespace

bool App::messageBox(const char* caption, const char* text, bool question)
{
    if (caption == nullptr || text == nullptr)
        return false;
    int result = show(caption, text, question);
    return question && result == Platform::kBoxYes;
}

bool App::messageBox(const std::string& caption, const std::string& text, bool question)
{
    return messageBox(caption.c_str(), text.c_str(), question);
}

void App::infoBox(const char* caption, const char* text)
{
    if (caption != nullptr && text != nullptr)
        show(caption, text, false);
}

int32_t App::infoBox(const std::string& caption, const std::string& text)
{
    return show(caption.c_str(), text.c_str(), false);
}
