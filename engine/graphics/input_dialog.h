// input_dialog.h -- the text-input dialog's window: its layout, the one-line
// edit field it holds, and the drawing of both. App::inputDialog runs it.
#pragma once
#include <cstdint>
#include <string>

class Font;
class Image;

namespace InputDialog {

// A rectangle in window pixels.
struct Rect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The dialog's fixed layout.
constexpr int kWidth = 429;
constexpr int kHeight = 86;
constexpr Rect kEditRect{11, 14, 408, 26};
constexpr Rect kOkRect{99, 44, 75, 28};
constexpr Rect kCancelRect{236, 44, 75, 28};

// The one-line edit field: at most maxLength Latin-1 characters, typing at
// the end; the initial text starts selected as a whole, so typing replaces it.
// A masked field (a password) shows one '*' per character.
class EditLine {
public:
    EditLine(const std::string& text, uint32_t maxLength, bool masked = false);
    // Printable characters only; nothing past the maximum length.
    void type(uint8_t ch);
    // Deletes the selection, or the last character.
    void backspace();
    const std::string& text() const { return text_; }
    // What the field shows: the text, or as many '*' when masked.
    std::string shown() const { return masked_ ? std::string(text_.size(), '*') : text_; }
    bool selected() const { return selected_; }

private:
    std::string text_;
    uint32_t maxLength_;
    bool masked_;
    bool selected_;
};

// Draws the dialog (edit field and two labelled buttons) into `out`, which
// becomes kWidth x kHeight. Without a usable font the texts are drawn as
// blocks and the buttons as a tick and a cross.
void draw(const EditLine& edit, const std::string& okLabel, const std::string& cancelLabel, Image& out);
// The same with a given font; null draws the fallback.
void drawWith(Font* font, const EditLine& edit, const std::string& okLabel, const std::string& cancelLabel,
              Image& out);

} // namespace InputDialog
