// challenges_screen.cpp -- drawing the challenges screen: icons of the done
// challenges in a 3 x 4 grid, the frame on the selected one, and its panel
// (title, description, points, the total) rendered once per selection.
#include "game/challenges_screen.h"

#include "engine/graphics/texture.h"
#include "game/context.h"
#include "game/draw.h"
#include "game/text_canvas.h"
#include "game/text_parts.h"
#include "game/texts.h"

#include <cstdlib>

namespace Game {
namespace {

constexpr int kChallenges = 12;

int32_t renderedChallenge = 0;

// The key joins the number and suffix, as "3.pts"; a missing key gives the empty string.
std::string achievement(const GameContext& ctx, int n, const char* suffix)
{
    auto it = ctx.achievements.find(std::to_string(n) + suffix);
    return it == ctx.achievements.end() ? std::string() : it->second;
}

// n counts from 1, so challenge n is flag n - 1.
bool done(const GameContext& ctx, int n) { return ctx.statistics.challengeFlags[n - 1] != 0; }

void renderPanel(GameContext& ctx, int n)
{
    const ChallengePanel p = challengePanel(ctx, n);
    TextCanvas c(ctx.font, 512, 512);
    c.shadowed(p.title, 50, 0, 4, 4, 0);
    c.shadowed(p.description, 30, 0, 154, 4, 150);
    c.shadowed(p.points, 80, 120, 280, 124, 276);
    c.shadowed(p.total, 36, 300, 320, 304, 316);
    c.into(ctx.textures[valueOf(TextureSlot::ScratchText)]);
}

} // namespace

ChallengePanel challengePanel(GameContext& ctx, int n)
{
    ChallengePanel p;
    p.title = text(ctx, "chlg." + std::to_string(n) + ".title");
    p.description = text(ctx, "chlg." + std::to_string(n) + ".desc");
    // The points text is cut to at most 49 characters.
    p.points = achievement(ctx, n, ".pts").substr(0, 49);
    // A challenge is hidden only when its value is exactly "true".
    if (achievement(ctx, n, ".hidden") == "true" && !done(ctx, n)) {
        p.title = "??????";
        p.points = "??";
    }
    // A hidden challenge still counts in the total of all challenges.
    int doneSum = 0, allSum = 0;
    for (int i = 1; i <= kChallenges; ++i) {
        // A missing or non-numeric points value converts to 0 and adds nothing.
        const int pts = std::atoi(achievement(ctx, i, ".pts").c_str());
        allSum += pts;
        if (done(ctx, i))
            doneSum += pts;
    }
    // For example, done challenges worth 10 and 20 out of 150 in all give "30/150".
    p.total = formatLine("%d/%d", doneSum, allSum);
    return p;
}

void challengesScreen(GameContext& ctx, bool first)
{
    if (first)
        renderedChallenge = 0;
    drawBackground(&ctx.textures[valueOf(TextureSlot::BgAchiev)], 1.0f);
    Texture* icons = &ctx.textures[valueOf(TextureSlot::Icons)];
    Texture* border = &ctx.textures[valueOf(TextureSlot::Border)];
    for (int n = 1; n <= kChallenges; ++n) {
        // Challenge 5 lies at column 1, row 1: its icon is drawn at (82, 82) from source (50, 50).
        // The 60-unit frame starts 5 units before the 50-unit icon.
        const int c = (n - 1) % 3, r = (n - 1) / 3;
        if (done(ctx, n))
            drawTextureRect(0, icons, 24 + 58 * c, 24 + 58 * r, 50, 50, 50 * c, 50 * r, 50, 50);
        // The frame is drawn on the selected challenge even when it is not done and shows no icon.
        if (n == ctx.selectedChallenge)
            drawTextureRect(0, border, 19 + 58 * c, 19 + 58 * r, 60, 60, 0, 0, 60, 60);
    }
    // Since a selection never equals 0, the reset on entry forces the panel to render on the first
    // frame. Otherwise it renders only when the selection changes.
    if (ctx.selectedChallenge != renderedChallenge) {
        renderedChallenge = ctx.selectedChallenge;
        renderPanel(ctx, renderedChallenge);
    }
    drawText(0, &ctx.textures[valueOf(TextureSlot::ScratchText)], 218, 45, 256, 256);
}

} // namespace Game
