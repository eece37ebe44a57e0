// screen_machine.cpp -- the table that routes a frame to the current screen,
// and the transitions between screens with their delays and messages.
#include "game/screen_machine.h"

#include "engine/core/app.h"
#include "engine/sound/sound.h"
#include "game/board_draw.h"
#include "game/context.h"
#include "game/finish.h"
#include "game/help_screen.h"
#include "game/identity.h"
#include "game/keys.h"
#include "game/menu.h"
#include "game/overlays.h"
#include "game/pad_setup.h"
#include "game/play.h"
#include "game/preload.h"
#include "game/progress.h"
#include "game/ranking.h"
#include "game/save_file.h"
#include "game/save_transfer.h"
#include "game/screen_draw.h"
#include "game/sounds.h"
#include "game/texts.h"
#include "game/themes_screen.h"

#include <cstring>

namespace Game {
namespace {

constexpr uint32_t kLogoMs = 3000;
constexpr uint32_t kScore203Ms = 6000;
constexpr uint32_t kGameOverMs = 3000;
constexpr uint32_t kMusicVolume = 66;

// The themes screen leaves for a new preload only when the theme changed.
uint8_t themeAtEntry = 0;

void go(GameContext& ctx, GameScreen s) { ctx.screen = s; }

bool pressed(GameContext& ctx, GameKey k) { return keyPressed(ctx, k); }

bool languageChosen(const GameState& s)
{
    return std::strcmp(s.language, "fr") == 0 || std::strcmp(s.language, "en") == 0;
}

void startMusic(GameContext& ctx)
{
    Sound& music = ctx.sounds[valueOf(GameSound::Music)];
    music.play();
    music.setVolume(kMusicVolume);
}

// A screen whose delay ends on the first reading above ms.
bool delayOver(GameContext& ctx, uint32_t ms) { return ctx.screenTimer.elapsedMs() > ms; }

// The download and upload screens: one step of the exchange a frame, Back
// stopping it with a box.
void transferStep(GameContext& ctx, GameScreen running, const char* stopKey, bool (*step)(GameContext&, bool))
{
    if (pressed(ctx, GameKey::Back)) {
        ctx.tcpClient.close();
        const std::string stop = text(ctx, stopKey);
        App::infoBox(stop, stop);
        go(ctx, GameScreen::MenuEnter);
    } else {
        const bool first = ctx.screen != running;
        go(ctx, running);
        if (!step(ctx, first)) {
            ctx.tcpClient.close();
            // A downloaded save starts the game up again (in its own theme);
            // every other end of an exchange returns to the menu.
            if (ctx.screen != GameScreen::PreloadStart)
                go(ctx, GameScreen::MenuEnter);
        }
    }
    // Keys pressed during the exchange must not act once it ends.
    resetInput(ctx);
}

// The language choice is confirmed by any of these keys; the choice itself
// is made by the screen's drawing.
void languageStep(GameContext& ctx)
{
    static const GameKey confirmKeys[] = {GameKey::Confirm,  GameKey::Back,  GameKey::SoundOn,
                                          GameKey::SoundCycle, GameKey::Start, GameKey::Special};
    bool confirmed = false;
    for (GameKey k : confirmKeys)
        if (pressed(ctx, k)) {
            confirmed = true;
            break;
        }
    if (confirmed && ctx.screen == GameScreen::Language) {
        ctx.texts.clear();  // the next lookup reads the chosen language
        go(ctx, GameScreen::PreloadStart);
        loadThemeResource(ctx, "", true);
    } else {
        go(ctx, GameScreen::Language);
    }
}

} // namespace

void stepScreen(GameContext& ctx)
{
    GameState& s = ctx.gameState;
    switch (ctx.screen) {
    case GameScreen::PreloadStart:
        preload(ctx, true, false);
        if (App::quitting())
            break;  // a fatal pack error: the run ends, nothing more is asked
        if (languageChosen(s)) {
            if (s.identitySet == 0) {
                const uint8_t theme = s.themePack;
                identityDialog(ctx);  // blocks until done
                // A save the dialog downloaded brings its own theme, whose
                // pack is open now: the start-up runs again next frame, so
                // that the whole preload reads from it.
                if (s.themePack != theme)
                    break;
            }
            go(ctx, GameScreen::Preloading);
        } else {
            go(ctx, GameScreen::LanguageEnter);
        }
        break;
    case GameScreen::Preloading:
        if (preload(ctx, false, false) == 100) {
            go(ctx, GameScreen::Logo);
            ctx.screenTimer.reset();
        }
        break;
    case GameScreen::Logo:
        if (delayOver(ctx, kLogoMs)) {
            go(ctx, GameScreen::MenuEnter);
            ctx.menuCursor = 1;
        }
        break;
    case GameScreen::MenuEnter:
        writeSave(ctx);
        go(ctx, GameScreen::Menu);
        break;
    case GameScreen::Menu:
        mainMenu(ctx, false);  // the menu sets the next screen itself
        break;
    case GameScreen::PlayEnter:
        ctx.screenTimer.reset();
        drawBoard(ctx, true, false);  // renders the new game's score
        go(ctx, GameScreen::Playing);
        break;
    case GameScreen::Playing:
        playFrame(ctx);
        break;
    case GameScreen::Score203Enter:
        s.noGameToContinue = 1;
        go(ctx, GameScreen::Score203);
        ctx.screenTimer.reset();
        break;
    case GameScreen::Score203:
        if (delayOver(ctx, kScore203Ms)) {
            go(ctx, GameScreen::GameOverEnter);
            ctx.screenTimer.reset();
        }
        break;
    case GameScreen::GameOverEnter:
        s.noGameToContinue = 1;
        go(ctx, GameScreen::GameOver);
        ctx.screenTimer.reset();
        playSound(ctx, GameSound::GameOver);
        break;
    case GameScreen::GameOver:
        if (delayOver(ctx, kGameOverMs)) {
            recordEndedGame(ctx);  // on to the last game's statistics
            writeSave(ctx);
        }
        break;
    case GameScreen::HighScoresEnter:
        go(ctx, GameScreen::HighScores);
        break;
    case GameScreen::HighScores:
    case GameScreen::GeneralStats:
    case GameScreen::LastGameStats:
        if (pressed(ctx, GameKey::Back))
            go(ctx, GameScreen::MenuEnter);
        break;
    case GameScreen::GeneralStatsEnter:
        go(ctx, GameScreen::GeneralStats);
        break;
    case GameScreen::LastGameStatsEnter:
        go(ctx, GameScreen::LastGameStats);
        break;
    case GameScreen::ChallengesEnter:
        ctx.challengeColumn = 0;
        ctx.challengeRow = 0;
        ctx.selectedChallenge = 1;
        go(ctx, GameScreen::Challenges);
        break;
    case GameScreen::Challenges:
        if (pressed(ctx, GameKey::Back))
            go(ctx, GameScreen::MenuEnter);
        else
            challengesScreenInput(ctx);
        break;
    case GameScreen::ThemesEnter:
        themeAtEntry = s.themePack;
        go(ctx, GameScreen::Themes);
        themesScreen(ctx, false, true);
        break;
    case GameScreen::Themes:
        if (pressed(ctx, GameKey::Back)) {
            if (s.themePack == themeAtEntry) {
                go(ctx, GameScreen::MenuEnter);
            } else {
                // Another theme: open its pack and load everything again.
                go(ctx, GameScreen::PreloadStart);
                loadThemeResource(ctx, "", true);
            }
        } else {
            drawThemesScreen(ctx, false);
        }
        break;
    case GameScreen::HelpEnter:
        go(ctx, GameScreen::Help);
        helpScreen(ctx, false, true);
        break;
    case GameScreen::Help:
        if (pressed(ctx, GameKey::Back))
            go(ctx, GameScreen::MenuEnter);
        else
            helpScreen(ctx, false, false);
        break;
    case GameScreen::DownloadEnter:
    case GameScreen::Download:
        transferStep(ctx, GameScreen::Download, "netGet.stop", downloadSave);
        break;
    case GameScreen::UploadEnter:
    case GameScreen::Upload:
        transferStep(ctx, GameScreen::Upload, "netSet.stop", uploadSave);
        break;
    case GameScreen::RankingEnter:
    case GameScreen::Ranking:
        go(ctx, rankingScreen(ctx, false, ctx.screen == GameScreen::RankingEnter) ? GameScreen::MenuEnter
                                                                                  : GameScreen::Ranking);
        break;
    case GameScreen::LanguageEnter:
    case GameScreen::Language:
        languageStep(ctx);
        break;
    case GameScreen::PadSetupEnter:
    case GameScreen::PadSetup:
        go(ctx, padSetupScreen(ctx, false, ctx.screen == GameScreen::PadSetupEnter) ? GameScreen::MenuEnter
                                                                                    : GameScreen::PadSetup);
        break;
    default:
        go(ctx, GameScreen::MenuEnter);
        break;
    }
}

void applyAudioKeys(GameContext& ctx)
{
    Sound& music = ctx.sounds[valueOf(GameSound::Music)];
    if (pressed(ctx, GameKey::SoundOn)) {
        ctx.soundsOn = true;
        ctx.musicOn = true;
        startMusic(ctx);
        audioIcons(ctx, true);
    }
    if (pressed(ctx, GameKey::SoundCycle)) {
        // on/on -> on/off -> off/on -> off/off -> on/on (music, sounds)
        const bool m = ctx.musicOn, e = ctx.soundsOn;
        ctx.musicOn = m ? e : !e;
        ctx.soundsOn = !e;
        if (ctx.musicOn)
            startMusic(ctx);
        else
            music.stop();
        audioIcons(ctx, true);
    }
}

GameScreen advanceFrame(GameContext& ctx)
{
    const GameScreen began = ctx.screen;
    updatePlayTime(ctx);
    stepScreen(ctx);
    applyAudioKeys(ctx);
    // A save that could not be written is told at the end of its frame, once
    // the player has a language to read it in, and never in the middle of play.
    if (languageChosen(ctx.gameState) && ctx.screen != GameScreen::Playing)
        tellSaveTrouble(ctx);
    return began;
}

void drawFrame(GameContext& ctx, GameScreen s)
{
    const GameScreen next = ctx.screen;
    ctx.screen = s;
    drawScreen(ctx);
    runningCharacter(ctx);
    drawAudioIcons(ctx);
    ctx.screen = next;
}

void frame(GameContext& ctx) { drawFrame(ctx, advanceFrame(ctx)); }

} // namespace Game
