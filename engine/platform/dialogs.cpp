// dialogs.cpp -- routes the box and dialog functions to the system's set or a stand-in.
#include "engine/platform/dialogs.h"

#include "engine/platform/backend.h"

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

} // namespace Platform
