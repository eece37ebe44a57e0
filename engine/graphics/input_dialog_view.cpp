// input_dialog_view.cpp -- drawing the text-input dialog into an image: the
// edit field with its text and selection, and the two labelled buttons.
#include "engine/graphics/font.h"
#include "engine/graphics/image.h"
#include "engine/graphics/input_dialog.h"
#include "engine/platform/dialogs.h"

#include <algorithm>
#include <string>

namespace InputDialog {

namespace {

constexpr uint32_t kFace = 0xF0F0F0;
constexpr uint32_t kField = 0xFFFFFF;
constexpr uint32_t kBorder = 0x7A7A7A;
constexpr uint32_t kDefaultBorder = 0x0078D7;
constexpr uint32_t kButton = 0xE1E1E1;
constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kSelection = 0x0078D7;
constexpr uint32_t kSelectedInk = 0xFFFFFF;
constexpr int kTextSize = 13;
constexpr int kPad = 4;
// No glyph is narrower than 2 pixels: this many characters more than fill the
// field, so a long text is laid out from its tail only.
constexpr size_t kVisibleTail = 256;

std::string tailOf(const std::string& text)
{
    return text.size() > kVisibleTail ? text.substr(text.size() - kVisibleTail) : text;
}

// 0xRRGGBB as an opaque pixel (bytes R, G, B, A).
uint32_t pixelOf(uint32_t rgb)
{
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

void fillRect(Image& out, const Rect& r, uint32_t rgb)
{
    uint32_t* pixels = out.pixels();
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, out.height()); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, out.width()); ++x)
            pixels[y * out.width() + x] = pixelOf(rgb);
}

void frameRect(Image& out, const Rect& r, uint32_t rgb, int thickness)
{
    fillRect(out, {r.x, r.y, r.w, thickness}, rgb);
    fillRect(out, {r.x, r.y + r.h - thickness, r.w, thickness}, rgb);
    fillRect(out, {r.x, r.y, thickness, r.h}, rgb);
    fillRect(out, {r.x + r.w - thickness, r.y, thickness, r.h}, rgb);
}

// The one font of the dialogs, loaded on first use; null when none is installed.
Font* dialogFont()
{
    static Font font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string path;
        if (Platform::dialogFontPath(path) && font.loadFromFile(path.c_str()))
            font.setSize(kTextSize);
    }
    return font.isLoaded() ? &font : nullptr;
}

// Draws a text with its left edge at x, centred vertically in the band
// [top, top + height), clipped to `clip` by its width. Returns its width.
int drawText(Image& out, Font* font, const std::string& text, int x, int top, int height, uint32_t rgb,
             int clipWidth)
{
    if (text.empty())
        return 0;
    if (font == nullptr) {
        // No font: one block per character keeps the length readable.
        int w = 0;
        for (size_t i = 0; i < text.size() && w + 7 <= clipWidth; ++i, w += 7)
            fillRect(out, {x + w, top + height / 2 - 4, 5, 9}, rgb);
        return w;
    }
    font->setColor(rgb);
    Image glyphs;
    font->renderText(text.c_str(), &glyphs);
    int w = glyphs.width();
    // A long text shows its end, where typing happens.
    int shift = w > clipWidth ? w - clipWidth : 0;
    Image visible;
    if (visible.create(std::min(w, clipWidth), glyphs.height())) {
        visible.blit(-shift, 0, &glyphs);
        out.blit(x, top + (height - glyphs.height()) / 2, &visible);
    }
    return std::min(w, clipWidth);
}

int textWidth(Font* font, const std::string& text)
{
    if (font == nullptr)
        return int(text.size()) * 7;
    int w = 0;
    font->measureText(text.c_str(), &w, nullptr);
    return w;
}

// A tick or a cross, for buttons whose label cannot be drawn.
void drawMark(Image& out, const Rect& r, bool tick)
{
    int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    for (int i = -7; i <= 7; ++i) {
        if (tick) {
            int y = i < -2 ? cy + (i + 7) - 3 : cy + 2 - (i + 2);
            fillRect(out, {cx + i, y, 2, 3}, 0x107C10);
        } else {
            fillRect(out, {cx + i, cy + i, 2, 2}, 0xC42B1C);
            fillRect(out, {cx + i, cy - i, 2, 2}, 0xC42B1C);
        }
    }
}

void drawButton(Image& out, Font* font, const Rect& r, const std::string& label, bool isDefault)
{
    fillRect(out, r, kButton);
    frameRect(out, r, isDefault ? kDefaultBorder : kBorder, isDefault ? 2 : 1);
    if (font == nullptr) {
        drawMark(out, r, isDefault);
        return;
    }
    int w = std::min(textWidth(font, label), r.w - 2 * kPad);
    drawText(out, font, label, r.x + (r.w - w) / 2, r.y, r.h, kInk, r.w - 2 * kPad);
}

} // namespace

void draw(const EditLine& edit, const std::string& okLabel, const std::string& cancelLabel, Image& out)
{
    drawWith(dialogFont(), edit, okLabel, cancelLabel, out);
}

void drawWith(Font* font, const EditLine& edit, const std::string& okLabel, const std::string& cancelLabel,
              Image& out)
{
    if (!out.create(kWidth, kHeight))
        return;
    fillRect(out, {0, 0, kWidth, kHeight}, kFace);

    fillRect(out, kEditRect, kField);
    frameRect(out, kEditRect, kBorder, 1);
    const int textX = kEditRect.x + kPad;
    const int room = kEditRect.w - 2 * kPad - 2;
    const std::string text = tailOf(edit.shown());
    int shown = std::min(textWidth(font, text), room);
    if (edit.selected() && shown > 0) {
        fillRect(out, {textX, kEditRect.y + 4, shown, kEditRect.h - 8}, kSelection);
        drawText(out, font, text, textX, kEditRect.y, kEditRect.h, kSelectedInk, room);
    } else {
        shown = drawText(out, font, text, textX, kEditRect.y, kEditRect.h, kInk, room);
        // The caret, after the last character.
        fillRect(out, {textX + shown + 1, kEditRect.y + 5, 1, kEditRect.h - 10}, kInk);
    }

    drawButton(out, font, kOkRect, okLabel, true);
    drawButton(out, font, kCancelRect, cancelLabel, false);
}

} // namespace InputDialog
