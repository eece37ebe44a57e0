// dialogs.cpp -- message boxes through SDL_ShowMessageBox and the dialog
// window as a plain SDL window with a software surface.
#include "engine/platform/backend.h"
#include "engine/platform/latin1.h"
#include "engine/platform/sdl/box_environment.h"
#include "engine/platform/sdl/events.h"

#include <deque>
#include <string>

#include <unistd.h>

namespace Platform {

namespace {

// A DialogWindow is the handle that sdlOpenDialogWindow hands out as void* and that present, wait
// and close take back. It is also stored as window data under kDialogWindowTag, which is how
// forGameWindow tells the dialog's events apart.
struct DialogWindow {
    SDL_Window* window = nullptr;
    void* glWindow = nullptr;   // the GL window and context current before,
    void* glContext = nullptr;  // given back on close
    // These are Latin-1 bytes, handed out one per sdlWaitDialogEvent call before any new event is
    // read.
    std::deque<uint8_t> typed;  // characters of a text event not yet handed out
};

// The window an input or window event belongs to; 0 for other events.
Uint32 windowOf(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_WINDOWEVENT: return e.window.windowID;
    // Event types not listed give 0, so they are handled as events of another window.
    default: return 0;
    }
}

// The dialog's own events become DialogEvents; the rest go to the game's pump.
bool dialogEventOf(DialogWindow& d, const SDL_Event& e, DialogEvent& event)
{
    if (e.type == SDL_QUIT) {
        // The process is asked to end (a signal): give up the dialog and let
        // the game's pump see the quit afterwards.
        postMessage(Message{MSG_QUIT, 0, 0});
        event.type = DialogEvent::Gone;
        return true;
    }
    // Events of other windows are translated and posted, so the game's queue still gets them while
    // this loop drains SDL's queue.
    if (windowOf(e) != SDL_GetWindowID(d.window)) {
        Message msg;
        if (translateEvent(e, msg))
            postMessage(msg);
        return false;
    }
    switch (e.type) {
    case SDL_TEXTINPUT:
        // Text arrives as UTF-8. Characters above U+00FF become '?', and each byte is queued to
        // come out as its own Char event.
        for (char c : utf8ToLatin1(e.text.text))
            d.typed.push_back(uint8_t(c));
        return false;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: event.type = DialogEvent::Backspace; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: event.type = DialogEvent::Enter; return true;
        case SDLK_ESCAPE: event.type = DialogEvent::Escape; return true;
        // Other keys give no event; printable input comes through SDL_TEXTINPUT instead.
        default: return false;
        }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT)
            return false;
        // The coordinates are relative to the dialog window.
        event.type = DialogEvent::Click;
        event.x = e.button.x;
        event.y = e.button.y;
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event != SDL_WINDOWEVENT_CLOSE)
            return false;
        event.type = DialogEvent::Close;
        return true;
    default: return false;
    }
}

// Gives the pressed button's id (kBoxYes, kBoxNo or kBoxOk), or kBoxFailed when SDL cannot show
// the box.
int sdlShowMessageBox(void* owner, const char* caption, const char* text, bool question)
{
    // The buttons speak the system's language, as its own boxes do.
    const BoxLabels labels = boxLabels();
    // In a question, Return picks Yes and Escape picks No. The single Ok button takes both keys.
    const SDL_MessageBoxButtonData kYesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kBoxYes, labels.yes},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kBoxNo, labels.no},
    };
    const SDL_MessageBoxButtonData kOk[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kBoxOk, labels.ok},
    };
    // These strings must outlive SDL_ShowMessageBox, because box points into their buffers.
    std::string caption8 = latin1ToUtf8(caption), text8 = latin1ToUtf8(text);
    SDL_MessageBoxData box{};
    // SDL has no question icon; a question is no warning either.
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = static_cast<SDL_Window*>(owner);
    box.title = caption8.c_str();
    box.message = text8.c_str();
    box.numbuttons = question ? 2 : 1;
    box.buttons = question ? kYesNo : kOk;
    int pressed = -1;
    int shown;
    {
        // The scope covers only this call, so the LC_ALL override reaches only the process SDL
        // forks for this box.
        const BoxEnvironment environment;
        shown = SDL_ShowMessageBox(&box, &pressed);
    }
    if (shown != 0)
        return kBoxFailed;
    // Closing the box without a button counts as the escape answer.
    if (pressed < 0)
        return question ? kBoxNo : kBoxOk;
    return pressed;
}

void* sdlOpenDialogWindow(void* owner, const char* caption, int width, int height)
{
    // Video is started here only if nothing has started it yet.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    auto* d = new DialogWindow;
    // The GL window and context current now are kept, so closing can make them current again.
    d->glWindow = currentGlWindow();
    d->glContext = currentGlContext();
    std::string caption8 = latin1ToUtf8(caption);
    // The window is created hidden and shown only after the tag and modality are set, so the
    // events from showing it are already known as the dialog's.
    d->window = SDL_CreateWindow(caption8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                 height, SDL_WINDOW_HIDDEN);
    if (d->window == nullptr) {
        delete d;
        return nullptr;
    }
    SDL_SetWindowData(d->window, kDialogWindowTag, d);
    if (owner != nullptr)
        SDL_SetWindowModalFor(d->window, static_cast<SDL_Window*>(owner));
    SDL_ShowWindow(d->window);
    SDL_RaiseWindow(d->window);
    SDL_SetWindowInputFocus(d->window);
    // This turns on SDL_TEXTINPUT events, which feed typed.
    SDL_StartTextInput();
    return d;
}

bool sdlPresentDialog(void* dialog, const uint8_t* rgba, int width, int height)
{
    if (dialog == nullptr || rgba == nullptr)
        return false;
    auto* d = static_cast<DialogWindow*>(dialog);
    SDL_Surface* target = SDL_GetWindowSurface(d->window);
    // rgba must hold width*height pixels of 4 bytes each, in rows with no padding (pitch width*4).
    // The surface wraps that memory without copying, and is drawn at the top-left without scaling.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = target != nullptr && picture != nullptr && SDL_BlitSurface(picture, nullptr, target, nullptr) == 0 &&
              SDL_UpdateWindowSurface(d->window) == 0;
    SDL_FreeSurface(picture);
    return ok;
}

bool sdlWaitDialogEvent(void* dialog, DialogEvent& event, int timeoutMs)
{
    // The reset clears the fields the chosen type does not set. A null dialog returns true at once
    // with this empty event.
    event = DialogEvent{};
    if (dialog == nullptr)
        return true;
    auto* d = static_cast<DialogWindow*>(dialog);
    SDL_Event e;
    for (;;) {
        if (!d->typed.empty()) {
            event.type = DialogEvent::Char;
            event.ch = d->typed.front();
            d->typed.pop_front();
            return true;
        }
        // Each wait starts its timeout again, so events that are ignored or forwarded can make the
        // whole call last longer than timeoutMs.
        if (SDL_WaitEventTimeout(&e, timeoutMs) == 0)
            return false;
        if (dialogEventOf(*d, e, event))
            return true;
    }
}

void sdlCloseDialogWindow(void* dialog)
{
    if (dialog == nullptr)
        return;
    auto* d = static_cast<DialogWindow*>(dialog);
    // The window goes first and then the earlier GL window and context are made current again. The
    // handle is invalid after this call.
    SDL_DestroyWindow(d->window);
    makeGlCurrent(d->glWindow, d->glContext);
    delete d;
}

} // namespace

// The initializer must follow the order of DialogBackend's members.
const DialogBackend kSystemDialogs = {sdlShowMessageBox, sdlOpenDialogWindow, sdlPresentDialog,
                                      sdlWaitDialogEvent, sdlCloseDialogWindow};

// Takes the first of the fixed font paths that can be read. With none, path is cleared and false
// is returned.
bool dialogFontPath(std::string& path)
{
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    };
    for (const char* candidate : kCandidates) {
        if (access(candidate, R_OK) == 0) {
            path = candidate;
            return true;
        }
    }
    path.clear();
    return false;
}

} // namespace Platform
