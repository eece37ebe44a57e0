// text_parts_test.cpp -- every screen that shows pictures of texts shows
// exactly the same pixels with those pictures kept to the parts that hold
// their texts as with them drawn whole: the game run on the built packs,
// each screen read back from the real window both ways.
#include "game_window.h"
#include "../pack_files.h"

#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/platform/fake/dialogs.h"
#include "game/callbacks.h"
#include "game/draw_trace.h"
#include "game/keys.h"
#include "game/menu.h"
#include "game/ranking.h"
#include "game/save_file.h"
#include "game/screen_draw.h"
#include "game/screen_machine.h"
#include "game/text_parts.h"
#include "game/texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

using namespace GameTest;

namespace {

// The decoded ranking text of page 1 of a ranking of total players.
std::string rankingText(uint32_t total)
{
    static const char* const names[] = {"Brovak", "Melquiades", "zorglub", "Anne-Sophie", "KLM_73",
                                        "tetrafan", "Ursule", "x", "Pierre.Bl", "Quatre-Lignes"};
    auto hex = [](uint32_t v) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08X", v);
        return std::string(digits);
    };
    std::string text = hex(total) + "A";
    for (int column = 0; column < 3; ++column) {
        for (uint32_t place = 1; place <= 10; ++place)
            text += hex(column == 0 ? place : column == 1 ? 2000000 - 3917 * place : 900 - place);
        text += "\n";
    }
    for (int i = 0; i < 10; ++i)
        text += (i ? "\xA7" : "") + std::string(names[i]) + std::to_string(i + 1);
    return text;
}

class TextParts : public GameWindowOnClock {
protected:
    void SetUp() override
    {
        GameWindowOnClock::SetUp();
        for (int n = 0; n <= 3; ++n)
            ASSERT_TRUE(copyBuiltPack(dir, n));
        here = std::make_unique<WorkingDir>(dir);
        Game::setPackFolder(dir.file(""));
        Game::setSaveFolder(dir.file(""));
        Platform::scriptDialogs(true);  // the pad set-up's notice
        App::clearQuit();
        Input::releaseAll();
        Game::currentSubmenu() = 0;
        Game::rankingState() = Game::RankingState{};
        // A player with progress, straight to the menu.
        Game::init(*ctx);
        std::strcpy(ctx->gameState.language, "en");
        ctx->gameState.identitySet = 1;
        for (uint8_t& f : ctx->statistics.featureFlags)
            f = 1;
        for (int i = 0; i < 12; i += 2)
            ctx->statistics.challengeFlags[i] = 1;
        ctx->statistics.lines = 5120;
        ctx->gameState.score = 98765;
        for (int i = 0; i < 40 && ctx->screen != GameScreen::Logo && !App::quitting(); ++i)
            frame();
        ASSERT_EQ(ctx->screen, GameScreen::Logo);
    }
    void TearDown() override
    {
        Game::useTextParts(true);
        Game::traceDrawing(nullptr);
        Game::rankingState() = Game::RankingState{};
        Platform::scriptDialogs(false);
        Game::setSaveFolder("");
        Game::setPackFolder("");
        here.reset();
        App::clearQuit();
        GameWindowOnClock::TearDown();
    }

    // One frame of the game, ms after the last.
    void frame(uint32_t ms = 16)
    {
        clear();
        advance(ms);
        Game::queryKey(*ctx, GameKey::SoundCycle, true, true);
        Game::frame(*ctx);
    }
    // Enters the screen through its entry frame, then shows it for ms.
    void enter(GameScreen entry, uint32_t ms = 16)
    {
        ctx->screen = entry;
        frame();
        frame(ms);
    }

    // The screen as the frame draws it: its pixels, and its drawing's trace.
    std::vector<uint8_t> drawn(Game::DrawTrace& trace)
    {
        clear();
        Game::traceDrawing(&trace);
        Game::drawScreen(*ctx);
        Game::traceDrawing(nullptr);
        return readWindow();
    }

    // The screen drawn with its text pictures in their parts and drawn with
    // them whole shows the same pixels; it draws the screen-text picture, and
    // that picture has parts that leave some of it out.
    void expectSamePixels(const char* what)
    {
        SCOPED_TRACE(what);
        Texture& text = ctx->textures[valueOf(TextureSlot::ScratchText)];
        const std::vector<Game::PixelRect>* parts = Game::textParts(text);
        ASSERT_NE(parts, nullptr) << "the screen-text picture has no parts";
        int64_t area = 0;
        for (const Game::PixelRect& p : *parts)
            area += int64_t(p.w) * p.h;
        EXPECT_GT(area, 0);
        EXPECT_LT(area, int64_t(text.width()) * text.height());

        Game::DrawTrace inParts, whole;
        const std::vector<uint8_t> a = drawn(inParts);
        Game::useTextParts(false);
        const std::vector<uint8_t> b = drawn(whole);
        Game::useTextParts(true);
        EXPECT_TRUE(std::any_of(inParts.draws.begin(), inParts.draws.end(),
                                [&](const Game::TracedDraw& d) { return d.texture == &text; }))
            << "the screen-text picture is not drawn";
        EXPECT_EQ(inParts.draws.size(), whole.draws.size());
        size_t differ = 0;
        for (size_t i = 0; i < a.size(); ++i)
            differ += a[i] != b[i];
        EXPECT_EQ(differ, 0u) << "bytes of the window that differ";
    }

    TempDir dir;
    std::unique_ptr<WorkingDir> here;
};

TEST_F(TextParts, MenuAndItsSubmenus)
{
    ctx->serverMessage = "Hello from the service";  // the tip's second line
    ctx->serverMessageLanguage = "en";
    for (int32_t submenu : {0, valueOf(Game::MenuEntry::New), valueOf(Game::MenuEntry::Options),
                            valueOf(Game::MenuEntry::Online)}) {
        Game::currentSubmenu() = submenu;
        enter(GameScreen::MenuEnter);
        frame(1500);  // the tip has slid in
        ctx->menuCursor = 2;
        expectSamePixels(("submenu " + std::to_string(submenu)).c_str());
    }
}

TEST_F(TextParts, PlayAndTheScoreStop)
{
    for (bool normal : {true, false}) {
        ctx->gameState.normalMode = normal ? 1 : 0;
        for (int r = 6; r < 11; ++r)
            for (int c = 0; c < 9; ++c)
                ctx->gameState.board[r][c] = int16_t(1 + (r + c) % 7);
        enter(GameScreen::PlayEnter);
        expectSamePixels(normal ? "normal play" : "mini play");
    }
    ctx->gameState.normalMode = 1;
    ctx->gameState.score = 203;
    enter(GameScreen::Score203Enter, 0);  // three times its size
    expectSamePixels("score 203 at first");
    frame(2500);
    expectSamePixels("score 203 after its zoom");
}

TEST_F(TextParts, PagesChallengesHelpThemesLanguageAndPadSetUp)
{
    const struct {
        const char* what;
        GameScreen entry;
    } screens[] = {
        {"high scores", GameScreen::HighScoresEnter},   {"statistics", GameScreen::GeneralStatsEnter},
        {"last game", GameScreen::LastGameStatsEnter},  {"challenges", GameScreen::ChallengesEnter},
        {"help", GameScreen::HelpEnter},                {"themes", GameScreen::ThemesEnter},
        {"pad set-up", GameScreen::PadSetupEnter},      {"language", GameScreen::LanguageEnter},
    };
    for (const auto& s : screens) {
        enter(s.entry, 1000);
        expectSamePixels(s.what);
    }
}

TEST_F(TextParts, RankingTableAndItsPlaceholders)
{
    Game::RankingState& s = Game::rankingState();
    s.status = rankingText(500);
    s.noTable = false;
    enter(GameScreen::RankingEnter);
    ASSERT_FALSE(s.noTable) << "the table is shown";
    expectSamePixels("table");
    // Start asks again: the table's picture stays, in the searching frame.
    s.requestState = 2;
    expectSamePixels("table while searching again");
    s.requestState = 0;
    for (bool unreachable : {false, true}) {
        s = Game::RankingState{};
        s.unreachable = unreachable;
        Game::rebuildRankingTextures(*ctx);
        ctx->screen = GameScreen::Ranking;
        expectSamePixels(unreachable ? "unreachable" : "empty");
    }
    s.requestState = 1;
    Game::rebuildRankingTextures(*ctx);
    expectSamePixels("searching");
}

} // namespace
