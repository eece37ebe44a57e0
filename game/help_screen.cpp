// help_screen.cpp -- drawing the help screen: feature icons, the frame on the
// selected feature and its description ("?" while locked), rendered again
// only when the selection changes or the screen is entered.
#include "game/help_screen.h"

#include "engine/graphics/texture.h"
#include "game/context.h"
#include "game/draw.h"
#include "game/progress.h"
#include "game/text_canvas.h"
#include "game/text_parts.h"
#include "game/texts.h"

namespace Game {
namespace {

uint32_t renderedFeature = 0;

Texture& featureText()
{
    static Texture texture;
    return texture;
}

bool unlocked(const GameContext& ctx, uint32_t n) { return ctx.statistics.featureFlags[n - 1] != 0; }

void renderFeature(GameContext& ctx, uint32_t n)
{
    static const char* const keys[] = {"feat.chlg", "feat.stats", "feat.mini", "feat.themes"};
    TextCanvas c(ctx.font, 256, 64);
    c.shadowed(unlocked(ctx, n) ? text(ctx, keys[n - 1]) : std::string("?"), 30, 0, 4, 4, 0);
    c.into(featureText());
    renderedFeature = n;
}

} // namespace

void helpScreen(GameContext& ctx, bool draw, bool first)
{
    if (first)
        renderedFeature = 0;  // the description is rendered anew on entry
    if (!draw) {
        helpScreenInput(ctx);
        return;
    }
    drawBackground(&ctx.textures[valueOf(TextureSlot::BgHelp)], 1.0f);
    Texture* icons = &ctx.textures[valueOf(TextureSlot::Icons)];
    Texture* border = &ctx.textures[valueOf(TextureSlot::Border)];
    const uint32_t selected = selectedFeature();
    for (uint32_t n = 1; n <= 4; ++n) {
        const int32_t x = 55 * int32_t(n - 1);
        // Feature icons: (150, 0), (200, 0), (150, 50), (200, 50).
        if (unlocked(ctx, n))
            drawTextureRect(0, icons, 5 + x, 190, 50, 50, n % 2 ? 150 : 200, n > 2 ? 50 : 0, 50, 50);
        if (n == selected)
            drawTextureRect(0, border, x, 185, 60, 60, 0, 0, 60, 60);
    }
    if (selected != renderedFeature)
        renderFeature(ctx, selected);
    Texture& t = featureText();
    drawText(1, &t, 225, 203, uint32_t(t.width() / 2), uint32_t(t.height() / 2));
    // The version lines rendered by the help screen's entry step.
    drawText(1, &ctx.textures[valueOf(TextureSlot::ScratchText)], 0, 245, 512, 32);
}

void drawHelpScreen(GameContext& ctx, bool draw) { helpScreen(ctx, draw, false); }

} // namespace Game
