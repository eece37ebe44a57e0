// pad_setup.cpp -- choosing the joystick and assigning its buttons, hat
// directions and axis ends to the twelve game keys; the cursor moves with the
// keyboard only, so that the joystick is free to be listened to.
#include "game/pad_setup.h"

#include "engine/core/app.h"
#include "engine/core/joystick.h"
#include "engine/graphics/texture.h"
#include "game/context.h"
#include "game/draw.h"
#include "game/keys.h"
#include "game/text_canvas.h"
#include "game/text_parts.h"
#include "game/texts.h"

namespace Game {
namespace {

constexpr int32_t kOkRow = 12;
constexpr int32_t kLow = 64, kHigh = 192;  // an axis end is active beyond these

struct PadSetupState {
    int32_t row = 0;
    Texture number;  // the joystick's number
    Texture list;    // the twelve assignments
};

PadSetupState& state()
{
    static PadSetupState s;
    return s;
}

Texture& layoutTexture(GameContext& ctx) { return ctx.textures[valueOf(TextureSlot::ScratchText)]; }

bool keyboardKey(GameContext& ctx, GameKey k) { return queryKey(ctx, k, false, false); }

void renderLayout(GameContext& ctx)
{
    TextCanvas c(ctx.font, 1024, 1024);
    c.shadowed(text(ctx, "padSetup.title"), 40, 0, 4, 4, 0);
    c.shadowed(text(ctx, "padSetup.padChoice"), 32, 20, 64, 24, 60);
    c.shadowed(text(ctx, "padSetup.btnList"), 24, 40, 114, 44, 110);
    c.shadowed(text(ctx, "padSetup.ok"), 32, 20, 504, 24, 500);
    c.into(layoutTexture(ctx));
}

void renderNumber(GameContext& ctx, PadSetupState& s)
{
    TextCanvas c(ctx.font, 64, 64);
    c.shadowed(formatLine("%d", int(ctx.gameState.padSettings.joystick)), 32, 0, 4, 4, 0);
    c.into(s.number);
}

void renderList(GameContext& ctx, PadSetupState& s)
{
    std::string lines;
    for (uint8_t& code : ctx.gameState.padSettings.controls)
        lines += padControlLabel(ctx, code);
    lines = lines.substr(0, 255);
    TextCanvas c(ctx.font, 128, 512);
    c.shadowed(lines, 24, 0, 4, 4, 0);
    c.into(s.list);
}

// The first active control of the selected joystick, 0 for none: buttons,
// the hat, the axes R, U and V, and X, Y and Z only while R, U and V rest.
uint8_t activeControl(Joystick& joystick)
{
    for (uint32_t b = 1; b <= 32; ++b)
        if (joystick.pressed(b))
            return uint8_t(b);
    for (uint32_t d = 0; d < 4; ++d)
        if (joystick.povPressed(d))
            return uint8_t(Joystick::PovUp + d);
    auto end = [&](uint32_t axis) -> uint8_t {
        const int32_t v = joystick.axis(axis);
        const uint8_t low = uint8_t(37 + 2 * (axis - Joystick::AxisX));
        return v < kLow ? low : v > kHigh ? uint8_t(low + 1) : 0;
    };
    for (uint32_t axis : {Joystick::AxisR, Joystick::AxisU, Joystick::AxisV})
        if (uint8_t code = end(axis))
            return code;
    for (uint32_t axis : {Joystick::AxisX, Joystick::AxisY, Joystick::AxisZ})
        if (uint8_t code = end(axis))
            return code;
    return 0;
}

void drawPadSetup(GameContext& ctx, PadSetupState& s)
{
    drawBackground(&ctx.textures[valueOf(TextureSlot::BgGameover)], 1.0f);
    // The cursor's bar runs through the lower half of its row's letters:
    // drawn first, under the texts, so that the row stays readable.
    Texture* border = &ctx.textures[valueOf(TextureSlot::Border)];
    if (s.row < kOkRow)
        drawTextureRect(0, border, 18, 65 + 15 * s.row, 430, 10, 10, 0, 10, 10);
    else
        drawTextureRect(0, border, 18, 65 + 15 * kOkRow + 17, 50, 10, 10, 0, 10, 10);
    drawText(0, &layoutTexture(ctx), 0, 0, 512, 512);
    drawText(0, &s.number, 400, 30, 32, 32);
    drawText(0, &s.list, 400, 57, 64, 256);
}

} // namespace

int32_t& padSetupRow() { return state().row; }

std::string padControlLabel(GameContext& ctx, uint8_t& code)
{
    static const char* const axes[] = {"X-", "X+", "Y-", "Y+", "Z-", "Z+", "R-", "R+", "U-", "U+", "V-", "V+"};
    static const char* const hat[] = {"padSetup.povUp", "padSetup.povDown", "padSetup.povLeft", "padSetup.povRight"};
    if (code >= 1 && code <= 32)
        return formatLine("%d\n", int(code));
    if (code >= 33 && code <= 36)
        return text(ctx, hat[code - 33]).substr(0, 14) + "\n";  // a 16-byte label
    if (code >= 37 && code <= 48)
        return std::string(axes[code - 37]) + "\n";
    if (code >= 49 && code <= 127)
        code = 0;
    return "- ? -\n";
}

bool padSetupScreen(GameContext& ctx, bool draw, bool first)
{
    PadSetupState& s = state();
    if (draw) {
        drawPadSetup(ctx, s);
        return false;
    }
    if (first) {
        App::infoBox(text(ctx, "padSetup.title"), text(ctx, "padSetup.infos"));
        s.row = 0;
        renderLayout(ctx);
    }

    if (keyboardKey(ctx, GameKey::Down))
        ++s.row;
    else if (keyboardKey(ctx, GameKey::Up))
        --s.row;
    if (s.row < 0)
        s.row = kOkRow;
    else if (s.row > kOkRow)
        s.row = 0;

    int8_t& number = ctx.gameState.padSettings.joystick;
    const int8_t before = number;
    if (keyboardKey(ctx, GameKey::Right))
        number = int8_t(number + 1);
    else if (keyboardKey(ctx, GameKey::Left))
        number = int8_t(number - 1);
    if (number < 1)
        number = int8_t(Joystick::count());
    else if (number > Joystick::count())
        number = 1;
    if (number != before || first) {
        renderNumber(ctx, s);
        ctx.joystick.select(uint32_t(number < 0 ? 0 : number));
    }

    if (s.row == kOkRow)
        return keyboardKey(ctx, GameKey::Confirm);

    const uint8_t code = activeControl(ctx.joystick);
    ctx.joystick.resetRepeat();
    if (code == 0) {
        if (first)
            renderList(ctx, s);
        return false;
    }
    // A control stands for one key only.
    uint8_t* controls = ctx.gameState.padSettings.controls;
    for (int k = 0; k < kGameKeyCount; ++k)
        if (controls[k] == code)
            controls[k] = 0;
    controls[s.row] = code;
    renderList(ctx, s);
    return false;
}

bool drawPadSetupScreen(GameContext& ctx, bool draw) { return padSetupScreen(ctx, draw, false); }

} // namespace Game
