// menu_draw.cpp -- the main menu's picture: the list of entry texts with a
// frame around the highlighted one, the save line, and the tips that slide
// in from the right edge, followed by the server message.
#include "engine/core/timer.h"
#include "engine/graphics/texture.h"
#include "game/context.h"
#include "game/draw.h"
#include "game/menu.h"
#include "game/screen_draw.h"
#include "game/text_canvas.h"
#include "game/text_parts.h"
#include "game/texts.h"

#include <algorithm>
#include <string>

namespace Game {
namespace {

constexpr int kTipCount = 10;
// The tip's picture and its texts, in pixels; the save line's place, in units.
constexpr int kTipCanvasWidth = 512;
constexpr int kTipCanvasHeight = 64;
constexpr int kTipTextSize = 24;
constexpr int kShadow = 4;
constexpr int32_t kTipRight = 475;  // where a tip that has slid in ends
constexpr int32_t kSaveLineX = 10;
// Units kept free between the save line and the server message beside it.
constexpr int32_t kServerGap = 4;
// The longest line the screens build.
constexpr size_t kMaxLine = 127;
constexpr uint32_t kTipSlideMs = 1000;
constexpr uint32_t kTipStayUntilMs = 5000;
constexpr uint32_t kTipEndMs = 6000;

struct Tip {
    uint16_t tipNumber = 0;
    uint32_t tipWidth = 0;  // 0: no tip on its way
    Timer tipTimer;
    Texture tipTexture;
};

Tip& tip()
{
    static Tip t;
    return t;
}

Texture* slot(GameContext& ctx, TextureSlot s) { return &ctx.textures[valueOf(s)]; }

Texture* entryTexture(GameContext& ctx, MenuEntry e)
{
    return &ctx.textures[valueOf(TextureSlot::MenuText) + valueOf(e) - 1];
}

// An entry text with its height brought to 32 units.
void drawEntry(Texture* t, int32_t x, int32_t y)
{
    if (t->width() <= 0 || t->height() <= 0)
        return;
    drawText(0, t, x, y, uint32_t(t->width() * 32 / t->height()), 32);
}

// The frame of six pieces of the border picture around the row at y.
void drawHighlight(GameContext& ctx, int32_t y)
{
    Texture* border = slot(ctx, TextureSlot::Border);
    drawTextureRect(0, border, 0, y, 20, 20, 0, 0, 20, 20);
    drawTextureRect(0, border, 0, y + 18, 10, 10, 0, 50, 10, 10);
    drawTextureRect(0, border, 195, y, 20, 20, 40, 0, 20, 20);
    drawTextureRect(0, border, 205, y + 18, 10, 10, 50, 50, 10, 10);
    drawTextureRect(0, border, 5, y, 205, 10, 10, 0, 10, 10);
    drawTextureRect(0, border, 5, y + 18, 205, 10, 10, 50, 10, 10);
}

// The server message as the tip's second line. That line stands beside the
// save line and starts where the tip does, tipWidth units left of 475; so it
// is one line only, cut with "..." where it would pass the tip's picture or
// push the tip's left edge onto the save line.
std::string serverLine(GameContext& ctx, TextCanvas& canvas)
{
    const std::string& message = ctx.serverMessage;
    std::string line = message.substr(0, std::min(message.find_first_of("\n\xA7"), kMaxLine));
    const int32_t saveRight = kSaveLineX + (kShadow + canvas.measure(saveLine(ctx), kTipTextSize)) / 2;
    const int32_t room = kTipRight - kServerGap - saveRight;
    auto fits = [&](const std::string& s) {
        return canvas.measure(s, kTipTextSize / 2) <= room &&
               canvas.measure(s, kTipTextSize) + kShadow <= kTipCanvasWidth;
    };
    if (line.size() == message.size() && fits(line))
        return line;
    while (!line.empty() && (line.back() == ' ' || !fits(line + "...")))
        line.pop_back();
    return line + "...";
}

void prepareTip(GameContext& ctx, Tip& t)
{
    t.tipNumber = t.tipNumber + 1 > kTipCount ? 1 : uint16_t(t.tipNumber + 1);
    std::string line = text(ctx, "menu.float." + std::to_string(t.tipNumber));
    TextCanvas canvas(ctx.font, kTipCanvasWidth, kTipCanvasHeight);
    if (!ctx.serverMessage.empty()) {
        // Appended in two steps: the one concatenation gives a false -Wrestrict alarm in release.
        line += '\n';
        line += serverLine(ctx, canvas);
    }
    t.tipWidth = uint32_t(canvas.measure(line, kTipTextSize / 2));
    canvas.shadowed(line, kTipTextSize, 0, kShadow, kShadow, 0);
    canvas.into(t.tipTexture);
    t.tipTimer.reset();
}

// Slides in for a second, stays until 5 s, slides out until 6 s; the next
// drawing then prepares the next tip.
void drawTip(GameContext& ctx)
{
    Tip& t = tip();
    if (t.tipWidth == 0)
        prepareTip(ctx, t);
    if (t.tipWidth == 0)
        return;
    const uint32_t ms = t.tipTimer.elapsedMs();
    if (ms >= kTipEndMs) {
        t.tipWidth = 0;
        return;
    }
    float x = float(t.tipWidth);
    if (ms < kTipSlideMs)
        x = float(t.tipWidth) * 0.001f * float(ms);
    else if (ms > kTipStayUntilMs)
        x = float(t.tipWidth) * (1.0f - float(ms - kTipStayUntilMs) * 0.001f);
    drawText(0, &t.tipTexture, kTipRight - int32_t(x), 40, 256, 32);
}

} // namespace

void drawMenu(GameContext& ctx, const std::vector<MenuEntry>& list, int32_t submenu)
{
    drawBackground(slot(ctx, TextureSlot::BgTitle), 1.0f);
    // The save line rendered by the menu's entry step.
    drawText(0, slot(ctx, TextureSlot::ScratchText), kSaveLineX, 60, 256, 32);
    // Under a submenu's title the list starts a row lower.
    const int32_t top = 102 + (submenu != 0 ? 18 : 0);
    // The frame is taller than a row: its edges reach into the rows above and
    // below. Drawn before the entries, it stays under their letters.
    if (ctx.menuCursor >= 1 && ctx.menuCursor <= int32_t(list.size()))
        drawHighlight(ctx, top + 18 * (ctx.menuCursor - 1));
    if (submenu != 0)
        drawEntry(entryTexture(ctx, MenuEntry(submenu)), 8, 105);
    for (size_t i = 0; i < list.size(); ++i)
        drawEntry(entryTexture(ctx, list[i]), 8, top + 18 * int32_t(i) + 3);
    drawTip(ctx);
}

} // namespace Game
