// dialogs.h -- scripted message boxes and dialogs for tests: while on, boxes
// and dialogs open no window. Boxes take the queued answers in order
// (kBoxFailed when none is left); dialogs take the queued events in order
// (Gone when none is left). Turning it on or off drops the queues.
#pragma once
#include "engine/platform/dialogs.h"

#include <string>

namespace Platform {

void scriptDialogs(bool on);
void scriptBoxAnswer(int answer);
void scriptDialogEvent(const DialogEvent& event);

// The caption and text of the last box and the caption of the last dialog
// shown while scripted, and how many of each.
struct ScriptedView {
    std::string boxCaption, boxText, dialogCaption;
    int boxes = 0, dialogs = 0, presents = 0;
};
const ScriptedView& scriptedView();

} // namespace Platform
