// screen_pages.cpp -- rendering the entry screens' texts: each picture is
// made at twice the virtual resolution and drawn at half size.
#include "game/screen_pages.h"

#include "engine/core/app.h"
#include "engine/graphics/texture.h"
#include "game/context.h"
#include "game/entry.h"
#include "game/save_transfer.h"
#include "game/screen_draw.h"
#include "game/text_canvas.h"
#include "game/texts.h"

#include <cstring>
#include <string>

namespace Game {
namespace {

// Letter per block kind, indexed 0 to 6 by both statistics pages, in the same order as the
// normalBlocks, miniBlocks and gameBlocks counts.
const char kKindLetters[] = "IJLOSTZ";
constexpr uint32_t kRedToWhiteTop = 0xFF0000;

// Several render functions write into this one slot, so each replaces the picture the last one
// left there.
Texture& scratch(GameContext& ctx) { return ctx.textures[valueOf(TextureSlot::ScratchText)]; }

// "label h : m : s" of a count of seconds.
std::string duration(GameContext& ctx, const char* key, uint32_t seconds)
{
    // Hours, minutes and seconds from one count: 3725 seconds gives 3725 / 3600 = 1, 125 / 60 = 2
    // and 125 % 60 = 5, so "label 1 : 2 : 5".
    return formatLine("%s %lu : %lu : %lu", text(ctx, key).c_str(), (unsigned long)(seconds / 3600),
                      (unsigned long)(seconds % 3600 / 60), (unsigned long)(seconds % 60));
}

std::string count(GameContext& ctx, const char* key, uint32_t n)
{
    return formatLine("%s %lu", text(ctx, key).c_str(), (unsigned long)n);
}

std::string number(uint32_t n) { return formatLine("%lu", (unsigned long)n); }

// One table row's name and right-aligned score: black copies, then white
// (red to white for a default entry).
void tableRow(TextCanvas& c, const HighScoreEntry& e, int nameX, int scoreRight, int y)
{
    // strnlen bounds the copy to the field, so a name that fills it without a terminator still
    // reads correctly.
    const std::string name(e.name, strnlen(e.name, sizeof e.name));
    const std::string score = number(e.score);
    // The score is right-aligned to scoreRight. A width of 40 at scoreRight 424 puts the white
    // copy at x 384 and the black one at 380, 4 pixels lower.
    const int w = c.measure(score, 20);
    c.put(name, 20, nameX - 4, y + 4, 0x000000);
    c.put(score, 20, scoreRight - 4 - w, y + 4, 0x000000);
    // Entries whose origin is 'E' get the red-to-white gradient. Every other entry is plain white.
    if (e.origin == 'E') {
        c.putGradient(name, 20, nameX, y, kRedToWhiteTop);
        c.putGradient(score, 20, scoreRight - w, y, kRedToWhiteTop);
    } else {
        c.put(name, 20, nameX, y, 0xFFFFFF);
        c.put(score, 20, scoreRight - w, y, 0xFFFFFF);
    }
}

void bestRow(TextCanvas& c, const std::string& label, uint32_t best, int y)
{
    const std::string value = number(best);
    const int w = c.measure(value, 24);
    // The label sits at the left, and the value is right-aligned to 420 for the black copy and 424
    // for the white copy.
    c.shadowed(label, 24, 10, y + 4, 14, y);
    c.shadowed(value, 24, 420 - w, y + 4, 424 - w, y);
}

// A statistics section title: the white copy first, the black one over it.
void sectionTitle(TextCanvas& c, const std::string& title, int y)
{
    c.put(title, 20, 0, y + 4, 0xFFFFFF);
    // The black copy is drawn 4 pixels left and up, so the white one shows as its offset shadow.
    c.put(title, 20, -4, y, 0x000000);
}

} // namespace

Texture& pageTexture()
{
    // A function-local static lives for the whole run. renderScore203 and renderRunningTime share
    // it, and the later call replaces the earlier picture.
    static Texture texture;
    return texture;
}

std::string saveLine(GameContext& ctx)
{
    const GameState& s = ctx.gameState;
    // An offline save shows only its text, with no date.
    if (!savedOnline(ctx))
        return text(ctx, "menu.saveOffline");
    const char* d = s.saveDate;  // YYYYMMDDhhmmss
    const bool dayFirst = std::strcmp(s.language, "fr") == 0;
    // French gets day before month (offsets 6 and 4). Every other language gets month before day.
    // The year comes next, then hour and minute from offsets 8 to 11; the seconds are not shown.
    const char* first = dayFirst ? d + 6 : d + 4;
    const char* second = dayFirst ? d + 4 : d + 6;
    return formatLine("%s %c%c/%c%c/%c%c%c%c %c%c:%c%c", text(ctx, "menu.saveOnline").c_str(), first[0], first[1],
                      second[0], second[1], d[0], d[1], d[2], d[3], d[8], d[9], d[10], d[11]);
}

void renderSaveLine(GameContext& ctx)
{
    TextCanvas c(ctx.font, 512, 64);
    const std::string line = saveLine(ctx);
    c.put(line, 24, 0, 4, 0x000000);
    // The gradient starts green when the save is online and red when it is not.
    c.putGradient(line, 24, 4, 0, savedOnline(ctx) ? 0x00FF00 : 0xFF0000);
    c.into(scratch(ctx));
}

void renderScore203(GameContext& ctx)
{
    TextCanvas c(ctx.font, 512, 64);
    c.shadowed(text(ctx, "jamais203"), 30, 0, 4, 4, 0);
    c.into(pageTexture());
}

void renderHighScores(GameContext& ctx)
{
    TextCanvas c(ctx.font, 1024, 512);
    c.shadowed(text(ctx, "bg.normal"), 30, 80, 4, 84, 0);
    c.shadowed(text(ctx, "bg.mini"), 30, 520, 4, 524, 0);
    // Ten rows of each table, one every 30 pixels from y 44. The last row sits at 314, just above
    // the two best rows at 354 and 384. Both score arrays must hold at least ten entries.
    for (int i = 0; i < 10; ++i) {
        const int y = 44 + 30 * i;
        tableRow(c, ctx.normalScores[i], 100, 424, y);
        tableRow(c, ctx.miniScores[i], 540, 864, y);
    }
    bestRow(c, text(ctx, "scores.bestNormal"), ctx.gameState.bestNormal, 354);
    bestRow(c, text(ctx, "scores.bestMini"), ctx.gameState.bestMini, 384);
    c.into(scratch(ctx));
}

void renderRunningTime(GameContext& ctx)
{
    TextCanvas c(ctx.font, 256, 64);
    // Here the black copy goes at (4,4) and the white one at (0,0).
    c.shadowed(duration(ctx, "stats.tTime", ctx.statistics.runningSeconds), 20, 4, 4, 0, 0);
    c.into(pageTexture());
}

void renderGeneralStats(GameContext& ctx)
{
    const GameStatistics& st = ctx.statistics;
    TextCanvas c(ctx.font, 512, 512);
    auto line = [&](const std::string& s, int y) { c.shadowed(s, 20, 44, y + 4, 40, y); };
    sectionTitle(c, text(ctx, "stats.time"), 20);
    line(duration(ctx, "stats.nTime", st.normalPlaySeconds), 44);
    line(duration(ctx, "stats.mTime", st.miniPlaySeconds), 68);
    sectionTitle(c, text(ctx, "stats.blocks"), 116);
    // One line per kind as "letter : normal / mini". The lines run from y 140 to 284, clear of the
    // next title at 308.
    for (int k = 0; k < 7; ++k)
        line(formatLine("%c : %lu / %lu", kKindLetters[k], (unsigned long)st.normalBlocks[k],
                        (unsigned long)st.miniBlocks[k]),
             140 + 24 * k);
    sectionTitle(c, text(ctx, "stats.others"), 308);
    line(count(ctx, "stats.nGames", st.normalGames), 332);
    line(count(ctx, "stats.mGames", st.miniGames), 356);
    line(count(ctx, "stats.combo", st.bestCombo), 380);
    line(count(ctx, "stats.quads", st.quads), 404);
    line(count(ctx, "stats.lines", st.lines), 428);
    line(count(ctx, "stats.clear", st.fullClears), 452);
    c.into(scratch(ctx));
}

void renderLastGameStats(GameContext& ctx)
{
    const GameState& s = ctx.gameState;
    TextCanvas c(ctx.font, 512, 512);
    auto line = [&](const std::string& t, int y) { c.shadowed(t, 24, 0, y + 4, 2, y); };
    line(count(ctx, "stats.score", s.score), 20);
    line(duration(ctx, "stats.time", s.gameSeconds), 48);
    line(count(ctx, "stats.lines", s.gameLines), 76);
    line(count(ctx, "stats.quads", s.gameQuads), 104);
    line(count(ctx, "stats.combo", s.gameBestCombo), 132);
    line(count(ctx, "stats.clear", s.gameFullClears), 160);
    // The two texts are looked up once and then wrap each kind's letter on its line.
    const std::string start = text(ctx, "stats.block.start"), end = text(ctx, "stats.block.end");
    for (int k = 0; k < 7; ++k)
        line(formatLine("%s%c%s %lu", start.c_str(), kKindLetters[k], end.c_str(), (unsigned long)s.gameBlocks[k]),
             188 + 28 * k);
    c.into(scratch(ctx));
}

void renderVersionLines(GameContext& ctx)
{
    TextCanvas c(ctx.font, 1024, 64);
    c.shadowed(formatLine("%s%s%s", text(ctx, "bg.gameVersion").c_str(), kVersion, text(ctx, "bg.gameCopy").c_str()),
               20, 0, 4, 4, 0);
    // A second line, 20 pixels lower, names the engine version reported by App::version().
    c.shadowed(formatLine("%s%s", text(ctx, "bg.powered").c_str(), App::version()), 20, 0, 24, 4, 20);
    c.into(scratch(ctx));
}

void renderLanguageNames(GameContext& ctx)
{
    TextCanvas c(ctx.font, 512, 512);
    // The literal is split so that the hex escape stops after two digits instead of taking in the
    // letters that follow. These names do not come from text(), so they read the same in every
    // language.
    c.shadowed("Fran\xE7" "ais\n\nEnglish", 60, 0, 0, 4, 4);
    c.into(scratch(ctx));
}

} // namespace Game
