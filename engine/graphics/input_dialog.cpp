// input_dialog.cpp -- the one-line text-input dialog: its process-wide state,
// the rules on lengths and labels, and the modal loop over the dialog window.
#include "engine/graphics/input_dialog.h"

#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/graphics/image.h"
#include "engine/platform/dialogs.h"

#include <algorithm>
#include <cstring>

namespace InputDialog {

EditLine::EditLine(const std::string& text, uint32_t maxLength, bool masked)
    : text_(text.substr(0, maxLength)), maxLength_(maxLength), masked_(masked), selected_(!text_.empty())
{
}

void EditLine::type(uint8_t ch)
{
    // Control characters (C0, DEL and C1) are not text.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
        return;
    if (selected_) {
        text_.clear();
        selected_ = false;
    }
    if (text_.size() < maxLength_)
        text_ += char(ch);
}

void EditLine::backspace()
{
    if (selected_)
        text_.clear();
    else if (!text_.empty())
        text_.pop_back();
    selected_ = false;
}

} // namespace InputDialog

namespace {

constexpr uint32_t kMaxLength = 4095;
constexpr int kWaitMs = 100;

enum class Outcome { Ok, Cancel, Failed };

bool present(void* window, const InputDialog::EditLine& edit, const App::InputDialogState& state)
{
    Image picture;
    InputDialog::draw(edit, state.okLabel, state.cancelLabel, picture);
    return Platform::presentDialog(window, reinterpret_cast<const uint8_t*>(picture.pixels()), picture.width(),
                                   picture.height());
}

// Runs the dialog until one of its buttons answers, or Enter (OK) or Escape
// (Cancel), as in the system's own dialogs. The close box does nothing. The
// picture is redrawn once the events that came together are handled.
Outcome loop(void* window, InputDialog::EditLine& edit, const App::InputDialogState& state)
{
    present(window, edit, state);
    bool changed = false;
    Platform::DialogEvent event;
    for (;;) {
        if (!Platform::waitDialogEvent(window, event, changed ? 0 : kWaitMs)) {
            if (changed)
                present(window, edit, state);
            changed = false;
            continue;
        }
        changed = true;
        switch (event.type) {
        case Platform::DialogEvent::Char: edit.type(event.ch); break;
        case Platform::DialogEvent::Backspace: edit.backspace(); break;
        case Platform::DialogEvent::Enter: return Outcome::Ok;
        case Platform::DialogEvent::Click:
            if (InputDialog::kOkRect.contains(event.x, event.y))
                return Outcome::Ok;
            if (InputDialog::kCancelRect.contains(event.x, event.y))
                return Outcome::Cancel;
            break;
        case Platform::DialogEvent::Escape: return Outcome::Cancel;
        case Platform::DialogEvent::Close: break;
        case Platform::DialogEvent::Gone: return Outcome::Failed;
        }
    }
}

} // namespace

App::InputDialogState& App::inputDialogState()
{
    static InputDialogState state{};
    return state;
}

bool App::runInputDialog(void* owner)
{
    InputDialogState& state = inputDialogState();
    void* window = Platform::openDialogWindow(owner, state.caption.c_str(), InputDialog::kWidth,
                                              InputDialog::kHeight);
    if (window == nullptr)
        return false;
    // The field starts with the stored text; the buffer then only ever holds
    // what OK takes from the field.
    InputDialog::EditLine edit(state.text, state.maxLength, state.masked);
    std::memset(state.text, 0, sizeof state.text);
    Outcome outcome = loop(window, edit, state);
    if (outcome == Outcome::Ok)
        std::memcpy(state.text, edit.text().data(), std::min(edit.text().size(), sizeof state.text - 1));
    Platform::closeDialogWindow(window);
    return outcome != Outcome::Failed;
}

namespace {

std::string runDialog(uint32_t maxLength, const std::string& text, const std::string& caption,
                      const std::string& okLabel, const std::string& cancelLabel, bool masked)
{
    using InputDialogState = App::InputDialogState;
    if (maxLength == 0)
        return std::string();
    if (maxLength > kMaxLength)
        maxLength = kMaxLength;
    InputDialogState& state = App::inputDialogState();
    std::memset(state.text, 0, sizeof state.text);
    std::memcpy(state.text, text.data(), std::min<size_t>(text.size(), maxLength));
    state.caption = caption;
    state.okLabel = okLabel.empty() ? "Valider" : okLabel;
    state.cancelLabel = cancelLabel.empty() ? "Annuler" : cancelLabel;
    state.maxLength = maxLength;
    state.masked = masked;

    std::string result;
    if (App::runInputDialog(App::window()))
        result.assign(state.text, strnlen(state.text, maxLength));
    // The dialog had the focus: nothing held before may stay down.
    Input::releaseAll();
    // A password must not outlive the call in the dialog's stored state.
    if (masked)
        std::memset(state.text, 0, sizeof state.text);
    return result;
}

} // namespace

std::string App::inputDialog(uint32_t maxLength, const std::string& text, const std::string& caption,
                             const std::string& okLabel, const std::string& cancelLabel)
{
    return runDialog(maxLength, text, caption, okLabel, cancelLabel, false);
}

std::string App::passwordDialog(uint32_t maxLength, const std::string& caption)
{
    return runDialog(maxLength, std::string(), caption, std::string(), std::string(), true);
}

std::string App::inputDialog(uint32_t maxLength, const std::string& text, const std::string& caption)
{
    return inputDialog(maxLength, text, caption, std::string(), std::string());
}

std::string App::inputDialog(uint32_t maxLength, const std::string& text)
{
    return inputDialog(maxLength, text, std::string(), std::string(), std::string());
}
