// screen_draw.cpp -- the drawing of each screen by its number: the logo and
// preload bar, the zooming score-203 and game-over pictures, the tables and
// statistics pages, the language choice, and the screens that draw themselves.
#include "game/screen_draw.h"

#include "engine/core/timer.h"
#include "engine/graphics/texture.h"
#include "game/board_draw.h"
#include "game/challenges_screen.h"
#include "game/context.h"
#include "game/draw.h"
#include "game/help_screen.h"
#include "game/keys.h"
#include "game/menu.h"
#include "game/overlays.h"
#include "game/pad_setup.h"
#include "game/play_popups.h"
#include "game/preload.h"
#include "game/ranking.h"
#include "game/screen_pages.h"
#include "game/text_parts.h"
#include "game/themes_screen.h"

#include <cstring>

namespace Game {
namespace {

Texture* slot(GameContext& ctx, TextureSlot s) { return &ctx.textures[valueOf(s)]; }

// The logo, fading out from 2 s to 3 s on the logo screen; under the
// preload a bar of up to 150 units shows the progress.
void drawLogo(GameContext& ctx)
{
    float alpha = 1.0f;
    if (ctx.screen == GameScreen::Logo) {
        const uint32_t t = ctx.screenTimer.elapsedMs();
        // At t = 2500 ms alpha is 1 - 500 × 0.001 = 0.5. It reaches 0 at 3000 ms, the delay after
        // which the screen machine leaves the logo screen.
        if (t > 2000)
            alpha = 1.0f - float(t - 2000) * 0.001f;
    }
    drawBackground(slot(ctx, TextureSlot::BgLogo), alpha);
    // The logo screen shows only the fading background; the two preload screens keep it opaque and
    // add the bar.
    if (ctx.screen == GameScreen::Logo)
        return;
    // The preload's value is 100 once done, as the Preloading step checks, and is scaled by 1.5:
    // 40 gives a bar 60 units long, 100 the full 150.
    const uint32_t length = uint32_t(1.5 * preload(ctx, false, true));
    Texture* border = slot(ctx, TextureSlot::Border);
    // The bar is two 5-high strips at y 260 and 265, both taken from the border texture.
    drawTextureRect(2, border, 2, 260, length, 5, 10, 0, 5, 5);
    drawTextureRect(2, border, 2, 265, length, 5, 10, 55, 5, 5);
}

// The board, and the score-203 text shrinking from three times its size to
// its size in 2 s, its top-left corner fixed.
void drawScore203(GameContext& ctx)
{
    drawBoard(ctx, false, false);
    Texture& t = pageTexture();
    const uint32_t ms = ctx.screenTimer.elapsedMs();
    // The scale is 3 at 0 ms, 2 at 1000 ms and just over 1 at 1999 ms, then stays at 1. Only width
    // and height grow, so the corner at (112, 120) stays put.
    const float s = ms <= 1999 ? 3.0f - float(ms) * 0.001f : 1.0f;
    // The page picture may still be empty, and then nothing is drawn.
    if (t.width() > 0 && s > 0)
        drawText(4, &t, 112, 120, uint32_t(float(t.width()) * s), uint32_t(float(t.height()) * s));
}

// The game-over picture growing from the centre to full size in 2 s.
void drawGameOver(GameContext& ctx)
{
    drawBackground(slot(ctx, TextureSlot::BgGameover), 1.0f);
    Texture* t = slot(ctx, TextureSlot::GameOverText);
    const uint32_t ms = ctx.screenTimer.elapsedMs();
    // The scale is 0.5 at 1000 ms. At 0 ms it is 0, so the first frame draws only the background.
    const float s = ms <= 1999 ? float(ms) * 0.0005f : 1.0f;
    if (!(s > 0))
        return;
    const float w = float(t->width()) * s, h = float(t->height()) * s;
    // The picture is centred on the 480×272 screen: a 200-wide picture at scale 0.5 is 100 wide
    // and starts at x = (480 - 100) / 2 = 190.
    drawTextureAt(1, t, int32_t((480.0f - w) / 2), int32_t((272.0f - h) / 2), uint32_t(w), uint32_t(h));
}

// The running-time line is rendered again once a second at most.
void drawGeneralStats(GameContext& ctx, bool entry)
{
    // The static timer is shared by every visit, but each entry renders the line at once and
    // resets it.
    static Timer lineTimer;
    if (entry || lineTimer.elapsedMs() > 999) {
        lineTimer.reset();
        renderRunningTime(ctx);
    }
    // Unlike the running-time line, the other figures are rendered only on the entry frame and
    // then just shown.
    if (entry)
        renderGeneralStats(ctx);
    drawBackground(slot(ctx, TextureSlot::BgStats), 1.0f);
    drawText(1, slot(ctx, TextureSlot::ScratchText), 230, 0, 256, 256);
    drawText(1, &pageTexture(), 250, 46, 128, 32);
}

void drawLastGameStats(GameContext& ctx, bool entry)
{
    // The page is rendered once, on entry; the later frames only draw it.
    if (entry)
        renderLastGameStats(ctx);
    drawBackground(slot(ctx, TextureSlot::BgStats), 1.0f);
    drawText(1, slot(ctx, TextureSlot::ScratchText), 250, 0, 256, 256);
}

void drawLanguage(GameContext& ctx)
{
    drawBackground(slot(ctx, TextureSlot::BgGameover), 1.0f);
    drawText(0, slot(ctx, TextureSlot::ScratchText), 170, 60, 256, 256);
    // The choice itself is made here, during drawing, and its result places the frame: French at y
    // 50, English at y 125.
    const int32_t y = 50 + 75 * chooseLanguage(ctx);
    Texture* border = slot(ctx, TextureSlot::Border);
    // Four border pieces frame the chosen line: a top and a bottom strip 150 wide, and a left and
    // a right piece 60 high.
    drawTextureRect(0, border, 170, y, 150, 10, 10, 0, 10, 10);
    drawTextureRect(0, border, 170, y + 50, 150, 10, 10, 50, 10, 10);
    drawTextureRect(0, border, 160, y, 20, 60, 0, 0, 20, 60);
    drawTextureRect(0, border, 310, y, 20, 60, 40, 0, 20, 60);
}

} // namespace

// Up turns fr into en, en into fr, and anything else into en. Down turns fr into en and anything
// else into fr. With no key, fr and en stay as they are and anything else becomes fr.
int chooseLanguage(GameContext& ctx)
{
    char* language = ctx.gameState.language;
    const bool fr = std::strcmp(language, "fr") == 0, en = std::strcmp(language, "en") == 0;
    const char* chosen = fr ? "fr" : "en";
    if (keyPressed(ctx, GameKey::Up))
        chosen = fr ? "en" : en ? "fr" : "en";
    else if (keyPressed(ctx, GameKey::Down))
        chosen = fr ? "en" : "fr";
    else if (!fr && !en)
        chosen = "fr";
    // The whole field is zeroed before the two letters are copied, so the later strcmp calls see
    // exactly "fr" or "en".
    std::memset(language, 0, sizeof ctx.gameState.language);
    std::memcpy(language, chosen, 2);
    return std::strcmp(chosen, "fr") == 0 ? 0 : 1;
}

void drawScreen(GameContext& ctx)
{
    // Entry screens with a render call only render their text here; the screen after them shows
    // the result.
    switch (ctx.screen) {
    case GameScreen::PreloadStart:
    case GameScreen::Preloading:
    case GameScreen::Logo:
        drawLogo(ctx);
        break;
    case GameScreen::MenuEnter:
        renderSaveLine(ctx);
        break;
    case GameScreen::Menu:
        mainMenu(ctx, true);
        break;
    case GameScreen::Playing:
        // The board is drawn with the row highlight while full rows flash.
        drawBoard(ctx, false, ctx.playState == PlayState::RowFlash);
        break;
    case GameScreen::Score203Enter:
        renderScore203(ctx);
        break;
    case GameScreen::Score203:
        drawScore203(ctx);
        break;
    case GameScreen::GameOver:
        drawGameOver(ctx);
        break;
    case GameScreen::HighScoresEnter:
        renderHighScores(ctx);
        break;
    case GameScreen::HighScores:
        drawBackground(slot(ctx, TextureSlot::BgScores), 1.0f);
        drawText(0, slot(ctx, TextureSlot::ScratchText), 0, 58, 512, 256);
        break;
    case GameScreen::GeneralStatsEnter:
    case GameScreen::GeneralStats:
        drawGeneralStats(ctx, ctx.screen == GameScreen::GeneralStatsEnter);
        break;
    case GameScreen::LastGameStatsEnter:
    case GameScreen::LastGameStats:
        drawLastGameStats(ctx, ctx.screen == GameScreen::LastGameStatsEnter);
        break;
    case GameScreen::ChallengesEnter:
    case GameScreen::Challenges:
        challengesScreen(ctx, ctx.screen == GameScreen::ChallengesEnter);
        break;
    case GameScreen::Themes:
        themesScreen(ctx, true, false);
        break;
    case GameScreen::HelpEnter:
        renderVersionLines(ctx);
        break;
    case GameScreen::Help:
        helpScreen(ctx, true, false);
        break;
    // Both exchanges show only the background; their outcomes come in info boxes.
    case GameScreen::DownloadEnter:
    case GameScreen::Download:
    case GameScreen::UploadEnter:
    case GameScreen::Upload:
        drawBackground(slot(ctx, TextureSlot::BgGameover), 1.0f);
        break;
    case GameScreen::Ranking:
        drawRankingScreen(ctx, true);
        break;
    case GameScreen::PadSetup:
        padSetupScreen(ctx, true, false);
        break;
    case GameScreen::LanguageEnter:
        renderLanguageNames(ctx);
        break;
    case GameScreen::Language:
        drawLanguage(ctx);
        break;
    // Screens with no case here, such as PlayEnter, GameOverEnter, ThemesEnter, RankingEnter and
    // PadSetupEnter, draw only the popups below.
    default:
        break;
    }
    // The popups are drawn after the screen on every frame, so they appear on top of it.
    drawChallengePopup(ctx);
    drawFeaturePopup(ctx);
    drawPlayPopups(ctx);
}

} // namespace Game
