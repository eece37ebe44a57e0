// ranking_draw.cpp -- the ranking screen's pictures: title, column header and
// table rendered as shadowed text, the searching animation, and the frame.
#include "engine/core/app.h"
#include "engine/core/timer.h"
#include "engine/graphics/font.h"
#include "engine/graphics/texture.h"
#include "game/context.h"
#include "game/draw.h"
#include "game/ranking.h"
#include "game/text_canvas.h"
#include "game/text_parts.h"
#include "game/texts.h"

namespace Game {

namespace {

Texture& titleTexture()
{
    static Texture texture;
    return texture;
}

Texture& headerTexture()
{
    static Texture texture;
    return texture;
}

// Pixels per screen unit of the pictures: finer on the desktop.
int pixelsPerUnit() { return App::platform() == 2 ? 2 : 1; }

// A picture of w x h screen units to render texts into.
struct Canvas {
    Canvas(GameContext& c, int w, int h) : k(pixelsPerUnit()), canvas(c.font, w * k, h * k) {}

    // The text in black at (x, y + 2), then in white at (x + dx, y): a shadowed text.
    void text(const std::string& s, int size, int x, int y, int dx = 2)
    {
        canvas.shadowed(s, size * k, x * k, (y + 2) * k, (x + dx) * k, y * k);
    }

    void into(Texture& texture) { canvas.into(texture); }

    int k;
    TextCanvas canvas;
};

void buildTitle(GameContext& ctx, const RankingState& s)
{
    Canvas title(ctx, 256, 32);
    title.text(text(ctx, s.normal ? "rank.title.normal" : "rank.title.mini"), 16, 0, 0);
    const char* hint = App::platform() == 2 ? "rank.infosChangeMode.win32" : "rank.infosChangeMode.psp";
    title.text(text(ctx, hint), 13, 10, 16, 0);
    title.into(titleTexture());
}

// The table, or false when the status text holds none.
bool buildTable(GameContext& ctx, RankingState& s)
{
    RankingTable table;
    table.total = s.total;
    const bool ok = readRankingTable(s.status, table);
    s.total = table.total;
    if (!ok)
        return false;
    Canvas picture(ctx, 512, 256);
    picture.text(table.columns[0], 12, 0, 0);
    picture.text(table.nicknames, 12, 65, 0);
    picture.text(table.columns[1], 12, 285, 0);
    picture.text(table.columns[2], 12, 405, 0);
    // Rounded up without adding first: a total near the top of the range
    // must not wrap round to no pages.
    const uint32_t pages = s.total / 10 + (s.total % 10 != 0 ? 1 : 0);
    picture.text(text(ctx, "rank.page.begin") + std::to_string(s.page + 1) + text(ctx, "rank.page.middle") +
                     std::to_string(pages) + text(ctx, "rank.page.end"),
                 12, 5, 160);
    picture.into(ctx.textures[valueOf(TextureSlot::ScratchText)]);
    return true;
}

bool searching(const RankingState& s) { return s.requestState == 1 || s.requestState == 2; }

// The text shown in place of the table, and its picture's size in units: the
// server that cannot be reached takes the two lines the upload says it in.
struct Placeholder {
    const char* key;
    int w, h;
};

Placeholder placeholder(const RankingState& s)
{
    if (searching(s))
        return {"rank.searching", 256, 16};
    if (s.unreachable)
        return {"net.connectError", 512, 32};
    return {"rank.empty", 256, 16};
}

// Three squares of the frame picture, one of them large, the large one moving on.
void searchingAnimation(GameContext& ctx)
{
    Timer& timer = rankingState().animation;
    const uint32_t t = timer.elapsedMs();
    float factors[3] = {0.5f, 0.5f, 1.0f};
    if (t > 200 && t <= 400) {
        factors[0] = 1.0f;
        factors[2] = 0.5f;
    } else if (t > 400) {
        factors[1] = 1.0f;
        factors[2] = 0.5f;
    }
    if (t > 600)
        timer.reset();
    Texture* border = &ctx.textures[valueOf(TextureSlot::Border)];
    int shift = 0;
    for (int i = 0; i < 3; ++i) {
        const bool large = factors[i] == 1.0f;
        drawTextureScaled(1, border, 180 + 35 * i + shift, large ? 106 : 121, factors[i]);
        if (large)
            shift += 30;
    }
}

} // namespace

void buildRankingHeader(GameContext& ctx)
{
    Canvas header(ctx, 512, 16);
    header.text(text(ctx, "rank.colRank"), 12, 0, 0);
    header.text(text(ctx, "rank.colNickname"), 12, 60, 0);
    header.text(text(ctx, "rank.colPoints"), 12, 280, 0);
    header.text(text(ctx, "rank.colBVP"), 12, 400, 0);
    header.into(headerTexture());
}

void rebuildRankingTextures(GameContext& ctx)
{
    RankingState& s = rankingState();
    buildTitle(ctx, s);
    if (!searching(s) && !s.unreachable && buildTable(ctx, s)) {
        s.noTable = false;
        return;
    }
    const Placeholder p = placeholder(s);
    Canvas line(ctx, p.w, p.h);
    line.text(text(ctx, p.key), 12, 0, 0);
    line.into(ctx.textures[valueOf(TextureSlot::ScratchText)]);
    s.noTable = true;
}

void drawRanking(GameContext& ctx)
{
    const RankingState& s = rankingState();
    Texture* border = &ctx.textures[valueOf(TextureSlot::Border)];
    Texture* table = &ctx.textures[valueOf(TextureSlot::ScratchText)];
    drawBackground(&ctx.textures[valueOf(TextureSlot::BgGameover)], 1.0f);
    drawText(0, &titleTexture(), 5, 5, 256, 32);
    // The rule runs through the lower half of the column titles: the titles
    // go over it, on its layer and after it, so that they stay whole.
    drawTextureRect(1, border, -5, 50, 500, 10, 10, 0, 10, 10);
    drawText(1, &headerTexture(), 5, 40, 512, 16);
    if (searching(s) || s.noTable) {
        // While searching after Start the picture may still be the table's:
        // it is drawn in the searching line's frame until the answer is in.
        if (searching(s))
            searchingAnimation(ctx);
        const Placeholder p = placeholder(s);
        drawText(1, table, 5, 60, uint32_t(p.w), uint32_t(p.h));
    } else {
        for (int x : {60, 280, 400})
            drawTextureRect(1, border, x, 55, 10, 160, 0, 10, 10, 10);
        drawTextureRect(1, border, -5, 210, 500, 10, 10, 50, 10, 10);
        drawText(1, table, 5, 60, 512, 256);
    }
}

} // namespace Game
