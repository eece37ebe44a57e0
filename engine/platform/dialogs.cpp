// dialogs.cpp -- routes the box and dialog functions to the system's set or a
// stand-in; the words of the boxes' buttons by the system's language.
#include "engine/platform/dialogs.h"

#include "engine/platform/backend.h"

#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {
const DialogBackend* g_dialogs = &kSystemDialogs;
}

void setDialogBackend(const DialogBackend* backend) { g_dialogs = backend ? backend : &kSystemDialogs; }

int showMessageBox(void* owner, const char* caption, const char* text, bool question)
{
    return g_dialogs->showMessageBox(owner, caption, text, question);
}
void* openDialogWindow(void* owner, const char* caption, int width, int height)
{
    return g_dialogs->openDialogWindow(owner, caption, width, height);
}
bool presentDialog(void* dialog, const uint8_t* rgba, int width, int height)
{
    return g_dialogs->presentDialog(dialog, rgba, width, height);
}
bool waitDialogEvent(void* dialog, DialogEvent& event, int timeoutMs)
{
    return g_dialogs->waitDialogEvent(dialog, event, timeoutMs);
}
void closeDialogWindow(void* dialog) { g_dialogs->closeDialogWindow(dialog); }

BoxLabels boxLabels()
{
    // The order in which the C library itself looks for the messages' language.
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    const bool french = locale != nullptr && std::strncmp(locale, "fr", 2) == 0 &&
                        (locale[2] == '\0' || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
    if (french)
        return {"Oui", "Non", "OK"};
    return {"Yes", "No", "OK"};
}

} // namespace Platform
