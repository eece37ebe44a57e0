// dialogs.cpp -- the scripted boxes and dialogs that tests stand behind the
// dialog functions.
#include "engine/platform/fake/dialogs.h"

#include <deque>

namespace Platform {

namespace {

// Holds the queued box answers and dialog events, which are taken from the front, and what the
// scripted calls have seen.
struct Script {
    std::deque<int> answers;
    std::deque<DialogEvent> events;
    ScriptedView view;
};
// Built on first use as a function-local static.
Script& script()
{
    static Script s;
    return s;
}
// A token standing for the dialog window.
int g_dialog = 0;

// The caption, the text and the count are recorded even when no answer is queued; kBoxFailed is
// returned in that case.
int scriptedBox(void*, const char* caption, const char* text, bool)
{
    Script& s = script();
    s.view.boxCaption = caption;
    s.view.boxText = text;
    ++s.view.boxes;
    if (s.answers.empty())
        return kBoxFailed;
    int answer = s.answers.front();
    s.answers.pop_front();
    return answer;
}

void* scriptedOpen(void*, const char* caption, int, int)
{
    script().view.dialogCaption = caption;
    ++script().view.dialogs;
    // Every open hands back the address of the same token, which scriptedPresent checks for.
    return &g_dialog;
}

bool scriptedPresent(void* dialog, const uint8_t*, int, int)
{
    if (dialog != &g_dialog)
        return false;
    ++script().view.presents;
    return true;
}

bool scriptedEvent(void*, DialogEvent& event, int)
{
    Script& s = script();
    // Reset first, so an empty queue yields a default event, Gone, while the call still returns
    // true.
    event = DialogEvent{};
    if (!s.events.empty()) {
        event = s.events.front();
        s.events.pop_front();
    }
    return true;
}

void scriptedClose(void*) {}

const DialogBackend kScripted = {scriptedBox, scriptedOpen, scriptedPresent, scriptedEvent, scriptedClose};

} // namespace

// Clears both queues and the view whether it is turning on or off, so no answer carries over from
// one test to the next.
void scriptDialogs(bool on)
{
    Script& s = script();
    s.answers.clear();
    s.events.clear();
    s.view = ScriptedView{};
    setDialogBackend(on ? &kScripted : nullptr);
}
void scriptBoxAnswer(int answer) { script().answers.push_back(answer); }
void scriptDialogEvent(const DialogEvent& event) { script().events.push_back(event); }
const ScriptedView& scriptedView() { return script().view; }

} // namespace Platform
