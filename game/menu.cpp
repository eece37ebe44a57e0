// menu.cpp -- the main menu's lists, cursor and actions, and the start of a
// new game.
#include "game/menu.h"

#include "engine/core/app.h"
#include "engine/core/joystick.h"
#include "game/context.h"
#include "game/identity.h"
#include "game/keys.h"
#include "game/board.h"
#include "game/play_popups.h"
#include "game/progress.h"
#include "game/random.h"
#include "game/save_file.h"
#include "game/save_transfer.h"
#include "game/texts.h"
#include "game/web_service.h"

#include <cstring>

namespace Game {
namespace {

bool unlocked(const GameContext& ctx, Feature f) { return ctx.statistics.featureFlags[valueOf(f) - 1] != 0; }

// The list that is shown: submenu 1 only while mini games can be started.
int32_t shownSubmenu(const GameContext& ctx)
{
    const int32_t s = currentSubmenu();
    return s == valueOf(MenuEntry::New) && !miniGamesAvailable(ctx) ? 0 : s;
}

// Random cells in the lower part of the board: 77 draws in a normal game on
// rows 10..21, 28 in a mini game on rows 6..10; value 0 empties a cell.
void randomStart(GameState& s)
{
    const bool normal = s.normalMode != 0;
    for (int i = 0, n = normal ? 77 : 28; i < n; ++i) {
        const unsigned column = random() % 10;
        const unsigned row = normal ? random() % 12 + 10 : random() % 5 + 6;
        const unsigned value = random() & 7;
        s.board[row][column] = int16_t(value);
    }
}

void startGame(GameContext& ctx, MenuEntry entry)
{
    GameState& s = ctx.gameState;
    GameStatistics& st = ctx.statistics;
    currentSubmenu() = 0;
    const bool mini = entry == MenuEntry::NewMini;
    if (s.noGameToContinue == 0) {
        if (!App::messageBox(text(ctx, "newGame.erase.title"), text(ctx, "newGame.erase"), true))
            return;
        if (s.normalMode != 0 && mini && s.score > 50000)
            completeChallenge(ctx, Challenge::NormalToMini50000);
    }
    if (mini) {
        s.normalMode = 0;
        if (!ctx.testMode) {
            ++st.miniGames;
            completeChallenge(ctx, Challenge::FirstMiniGame);
        }
    } else {
        s.normalMode = 1;
        // The second normal game unlocks the statistics.
        if (st.normalGames++ >= 1)
            unlockFeature(ctx, Feature::Statistics);
    }

    nextPiece(s);
    std::memset(s.board, 0, sizeof s.board);
    s.gameSeconds = s.gameLines = s.gameQuads = s.gameBestCombo = s.gameFullClears = 0;
    std::memset(s.gameBlocks, 0, sizeof s.gameBlocks);
    if (randomUpTo(10) > 6) {
        randomStart(s);
        playPopup(ctx, PlayPopup::RandomStart, true);
    }

    ctx.playState = PlayState::Spawn;
    ctx.screen = GameScreen::PlayEnter;
    s.noGameToContinue = 1;  // until the first frame of play
    s.score = 0;
    s.gravityElapsedMs = 0;
    ctx.screenTimer.reset();
    writeSave(ctx);
}

void perform(GameContext& ctx, MenuEntry entry)
{
    switch (entry) {
    case MenuEntry::New:
        if (currentSubmenu() == 0 && miniGamesAvailable(ctx))
            currentSubmenu() = valueOf(MenuEntry::New);
        else
            startGame(ctx, entry);
        break;
    case MenuEntry::NewNormal:
    case MenuEntry::NewMini:
        startGame(ctx, entry);
        break;
    case MenuEntry::Continue:
        currentSubmenu() = 0;
        ctx.playState = PlayState::Falling;
        ctx.screen = GameScreen::PlayEnter;
        break;
    case MenuEntry::Scores: ctx.screen = GameScreen::HighScoresEnter; break;
    case MenuEntry::StatsGeneral: ctx.screen = GameScreen::GeneralStatsEnter; break;
    case MenuEntry::StatsLast: ctx.screen = GameScreen::LastGameStatsEnter; break;
    case MenuEntry::Challenges: ctx.screen = GameScreen::ChallengesEnter; break;
    case MenuEntry::Help: ctx.screen = GameScreen::HelpEnter; break;
    case MenuEntry::Pad: ctx.screen = GameScreen::PadSetupEnter; break;
    case MenuEntry::Themes: ctx.screen = GameScreen::ThemesEnter; break;
    case MenuEntry::Language: ctx.screen = GameScreen::LanguageEnter; break;
    case MenuEntry::Stats:
    case MenuEntry::Options:
    case MenuEntry::Online:
        currentSubmenu() = valueOf(entry);
        break;
    case MenuEntry::OnlineRank:
        if (ctx.gameState.saveId != 0)
            ctx.screen = GameScreen::RankingEnter;
        else
            App::infoBox(text(ctx, "rank.offlineSave.title"), text(ctx, "rank.offlineSave.message"));
        break;
    case MenuEntry::OnlineSet: ctx.screen = GameScreen::UploadEnter; break;
    case MenuEntry::OnlineGet: ctx.screen = GameScreen::DownloadEnter; break;
    case MenuEntry::OnlineId: {
        const bool wasOnline = savedOnline(ctx);
        identityDialog(ctx);
        // Another nickname is not saved online: the save line is drawn again.
        // (A download that dates the save leaves the menu by itself.)
        if (ctx.screen == GameScreen::Menu && savedOnline(ctx) != wasOnline)
            ctx.screen = GameScreen::MenuEnter;
        break;
    }
    case MenuEntry::Quit:
        if (App::messageBox(text(ctx, "quit.title"), text(ctx, "quit.msg"), true))
            App::quit();
        break;
    }
}

} // namespace

int32_t& currentSubmenu()
{
    static int32_t submenu = 0;
    return submenu;
}

bool miniGamesAvailable(const GameContext& ctx) { return unlocked(ctx, Feature::Mini) || ctx.testMode; }

std::vector<MenuEntry> menuList(GameContext& ctx)
{
    using E = MenuEntry;
    std::vector<E> list;
    switch (shownSubmenu(ctx)) {
    case valueOf(E::New):
        list = {E::NewNormal, E::NewMini};
        break;
    case valueOf(E::Stats):
        list = {E::StatsGeneral, E::StatsLast};
        break;
    case valueOf(E::Options):
        list.push_back(E::Help);
        // The pad set-up is offered while a joystick is connected.
        if (Joystick::scan(true) > 0)
            list.push_back(E::Pad);
        if (unlocked(ctx, Feature::Themes))
            list.push_back(E::Themes);
        list.push_back(E::Language);
        break;
    case valueOf(E::Online):
        list.push_back(E::OnlineRank);
        if (ctx.gameState.saveId != 0)
            list.push_back(E::OnlineSet);
        list.push_back(E::OnlineGet);
        list.push_back(E::OnlineId);
        break;
    default:
        if (ctx.gameState.noGameToContinue == 0)
            list.push_back(E::Continue);
        list.push_back(E::New);
        list.push_back(E::Scores);
        if (unlocked(ctx, Feature::Statistics))
            list.push_back(E::Stats);
        if (unlocked(ctx, Feature::Challenges))
            list.push_back(E::Challenges);
        list.push_back(E::Options);
        list.push_back(E::Online);
        list.push_back(E::Quit);
        break;
    }
    return list;
}

void mainMenu(GameContext& ctx, bool draw)
{
    const std::vector<MenuEntry> list = menuList(ctx);
    const int32_t n = int32_t(list.size());
    if (!draw) {
        if (ctx.menuCursor == 0)
            ctx.menuCursor = 1;
        if (keyPressed(ctx, GameKey::Down))
            ++ctx.menuCursor;
        else if (keyPressed(ctx, GameKey::Up))
            --ctx.menuCursor;
    }
    // Up from the first entry wraps to the last, down from the last to the first.
    if (ctx.menuCursor <= 0)
        ctx.menuCursor = n;
    else if (ctx.menuCursor > n)
        ctx.menuCursor = 1;

    if (draw) {
        drawMenu(ctx, list, shownSubmenu(ctx));
        return;
    }
    // The server message shown under the tips speaks the game's language:
    // after a change it is asked for again, once, in the new one.
    if (serverMessageStale(ctx))
        fetchServerMessage(ctx);
    if (keyPressed(ctx, GameKey::Back)) {
        if (shownSubmenu(ctx) != 0) {
            currentSubmenu() = 0;
            ctx.menuCursor = 1;
        }
    } else if (keyPressed(ctx, GameKey::Confirm)) {
        perform(ctx, list[size_t(ctx.menuCursor - 1)]);
        ctx.menuCursor = 1;
    }
}

} // namespace Game
