// dialogs.h -- modal interactions outside the GL picture: message boxes and
// the window of the engine's own text-input dialog.
#pragma once
#include <cstdint>
#include <string>

namespace Platform {

// Results of showMessageBox, with the desktop system's values.
constexpr int kBoxFailed = 0;
constexpr int kBoxOk = 1;
constexpr int kBoxYes = 6;
constexpr int kBoxNo = 7;

// Shows a modal box over `owner` (Latin-1 texts): Yes/No with a question icon
// when `question`, else OK with an information icon. Returns kBoxOk, kBoxYes
// or kBoxNo; kBoxFailed when it could not be shown.
int showMessageBox(void* owner, const char* caption, const char* text, bool question);

// The words on a box's buttons in the system's language, as the system's own
// boxes show them: the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty decides; a French locale ("fr", "fr_FR.UTF-8", ...) gives "Oui"
// and "Non", any other "Yes" and "No". OK reads "OK" in both.
struct BoxLabels {
    const char* yes;
    const char* no;
    const char* ok;
};
BoxLabels boxLabels();

// One thing the player did in the dialog window.
struct DialogEvent {
    enum Type { Char, Backspace, Enter, Escape, Close, Click, Gone } type = Gone;
    uint8_t ch = 0;   // Char: the Latin-1 character typed
    int x = 0, y = 0; // Click: the point, in window pixels
};

// Opens a fixed-size window over `owner` with a Latin-1 caption and takes the
// keyboard focus. Null on failure.
void* openDialogWindow(void* owner, const char* caption, int width, int height);
// Shows an RGBA picture (bytes R, G, B, A) of the window's size. False on failure.
bool presentDialog(void* dialog, const uint8_t* rgba, int width, int height);
// Waits up to timeoutMs for the dialog's next event; other windows' events are
// kept for the game's message pump. False when none came in time. Gone when
// the window vanished.
bool waitDialogEvent(void* dialog, DialogEvent& event, int timeoutMs);
// Closes the window and gives the GL context current before back its place.
void closeDialogWindow(void* dialog);

// Path of the font file dialogs draw their texts with (DejaVu Sans from
// fonts-dejavu-core); false when it is not installed.
bool dialogFontPath(std::string& path);

// The box and dialog functions above as a set, so tests can answer them
// from a script without a display.
struct DialogBackend {
    int (*showMessageBox)(void*, const char*, const char*, bool);
    void* (*openDialogWindow)(void*, const char*, int, int);
    bool (*presentDialog)(void*, const uint8_t*, int, int);
    bool (*waitDialogEvent)(void*, DialogEvent&, int);
    void (*closeDialogWindow)(void*);
};
// Routes those functions to `backend`; null restores the system's.
void setDialogBackend(const DialogBackend* backend);

} // namespace Platform
