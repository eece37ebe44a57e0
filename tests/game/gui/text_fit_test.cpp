// text_fit_test.cpp -- every screen that carries text, in French and in
// English, drawn from the packs the build makes with the game's own drawing:
// each text's measured extent lies inside its canvas and the window, no
// other picture puts ink on its letters, and the pictures of texts, kept to
// the parts that hold their texts, show every pixel as they do drawn whole.
// With TM_SCREENSHOTS set to a folder, each screen checked is also written
// there as a PNG (scripts/screenshots).
#include "game_window.h"
#include "text_check.h"
#include "game/screen_machine.h"
#include "../pack_files.h"

#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/platform/fake/dialogs.h"
#include "engine/platform/fake/joystick.h"
#include "engine/sound/sound.h"
#include "game/draw_trace.h"
#include "engine/graphics/input_dialog.h"
#include "game/high_scores.h"
#include "game/identity.h"
#include "game/keys.h"
#include "game/menu.h"
#include "game/pad_setup.h"
#include "game/preload.h"
#include "game/save_file.h"
#include "game/progress.h"
#include "game/ranking.h"
#include "game/screen_draw.h"
#include "game/text_parts.h"
#include "game/texts.h"
#include "game/themes_screen.h"
#include "service/settings.h"

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace GameTest;

namespace {

// The service's built-in welcome text for a language.
std::string serviceWelcome(const std::string& language)
{
    const char* argv[] = {"tmelquist-service"};
    ServiceSettings settings;
    std::string error;
    ServiceConfig::parseArguments(1, argv, settings, error);
    return settings.messages[language];
}

// A ranking page of ten players, as the service sends it once decoded.
std::string rankingPage()
{
    const char* names[] = {"Alice", "Bertrand", "Chlo\xE9", "Dominique", "Emmanuelle",
                           "Fran\xE7ois", "Gwendoline", "Hippolyte", "Isabelle", "Jean-Baptiste"};
    std::string columns[3];
    for (int i = 0; i < 10; ++i) {
        char n[9];
        std::snprintf(n, sizeof n, "%08X", 9990 + i);
        columns[0] += n;
        std::snprintf(n, sizeof n, "%08X", 4294967295u - uint32_t(i) * 1000003u);
        columns[1] += n;
        std::snprintf(n, sizeof n, "%08X", 9999u - uint32_t(i));  // the best combos
        columns[2] += n;
    }
    std::string page = "0000FFFFA" + columns[0] + "\n" + columns[1] + "\n" + columns[2] + "\n";
    for (int i = 0; i < 10; ++i)
        page += std::string(i ? "\xA7" : "") + names[i];
    return page;
}

class TextFit : public GameWindowOnClock, public ::testing::WithParamInterface<const char*> {
protected:
    static void SetUpTestSuite()
    {
        GameWindowOnClock::SetUpTestSuite();
        Sound::initAudio();  // the preload plays the music
    }
    void SetUp() override
    {
        GameWindowOnClock::SetUp();
        Texture::setDefaultFilter(TextureFilterLinear);  // as the game draws
        for (int n = 0; n <= 3; ++n)
            ASSERT_TRUE(copyBuiltPack(dir, n));
        here = std::make_unique<WorkingDir>(dir);
        Game::setPackFolder(dir.file(""));
        Game::setSaveFolder(dir.file(""));
        Platform::scriptDialogs(true);
        Platform::useFakeJoysticks(true);
        Platform::fakeJoystick(0) = Platform::FakeJoystick{};
        Platform::fakeJoystick(0).present = true;
        App::clearQuit();
        Input::releaseAll();
        Game::traceDrawing(&trace);
        language = GetParam();
        prepareContext();
    }
    void TearDown() override
    {
        Game::traceDrawing(nullptr);
        Game::currentSubmenu() = 0;
        Game::rankingState() = Game::RankingState{};
        Platform::useFakeJoysticks(false);
        Platform::scriptDialogs(false);
        Game::setSaveFolder("");
        Game::setPackFolder("");
        here.reset();
        App::clearQuit();
        GameWindowOnClock::TearDown();
    }

    // A player well into the game: every feature, challenge and entry shown,
    // counts at their widest, an online save of the widest date.
    void prepareContext()
    {
        Game::setFixedKeys(*ctx);
        GameState& g = ctx->gameState;
        std::strcpy(g.language, language.c_str());
        std::strcpy(g.nickname, "Alice");
        g.themePack = 1;
        g.identitySet = 1;
        g.saveId = 7;
        std::memcpy(g.saveDate, "20261231235900", 14);
        g.noGameToContinue = 0;
        g.score = 4294967295u;
        g.bestNormal = g.bestMini = 4294967295u;
        // Times of 9999 hours, 59 minutes and 59 seconds.
        constexpr uint32_t kLongest = 9999u * 3600u + 59u * 60u + 59u;
        g.gameSeconds = kLongest;
        g.gameLines = g.gameQuads = g.gameBestCombo = g.gameFullClears = 4294967295u;
        GameStatistics& s = ctx->statistics;
        s.normalPlaySeconds = s.miniPlaySeconds = s.runningSeconds = kLongest;
        for (int k = 0; k < 7; ++k)
            s.normalBlocks[k] = s.miniBlocks[k] = g.gameBlocks[k] = 4294967295u;
        s.normalGames = s.miniGames = s.bestCombo = s.quads = s.lines = s.fullClears = 4294967295u;
        std::memset(s.challengeFlags, 1, sizeof s.challengeFlags);
        std::memset(s.featureFlags, 1, sizeof s.featureFlags);
        int32_t progress = Game::preload(*ctx, true, false);
        for (int step = 0; step < 30 && progress != 0 && progress != 100; ++step)
            progress = Game::preload(*ctx, false, false);
        ASSERT_EQ(progress, 100) << Platform::scriptedView().boxText;
        Game::resetHighScores(*ctx);
        std::strcpy(ctx->gameState.nickname, "Alice");
        Game::insertHighScore(*ctx, 4294967295u, true);
        ctx->serverMessage = serviceWelcome(language);
        ASSERT_FALSE(ctx->serverMessage.empty());
    }

    // One frame of the screen ms after the last one; the trace then holds its draws.
    void drawFrame(GameScreen s, uint32_t ms = 16)
    {
        advance(ms);
        clear();
        trace.draws.clear();
        ctx->screen = s;
        Game::drawScreen(*ctx);
    }
    // An entry screen's frame, its step included as the game runs it (what
    // it prepares is drawn from then on), then the screen it leads to, after ms.
    void enter(GameScreen entry, GameScreen shown, uint32_t ms = 16)
    {
        ctx->screenTimer.reset();
        ctx->screen = entry;
        Game::stepScreen(*ctx);
        drawFrame(entry);
        drawFrame(shown, ms);
    }

    // Judges the frame last drawn, which shows `texts` texts rendered by the
    // game (each copy of a shadowed text counts): each of them must be judged.
    // The frame is written out first when screenshots are asked for.
    void check(const std::string& name, int texts, int bleed = 0)
    {
        const std::string shot = name + "-" + language;
        if (const char* folder = std::getenv("TM_SCREENSHOTS"))
            Frame::read().savePng(std::string(folder) + "/" + shot + ".png");
        expectSameAsWhole(shot, texts > 0);
        const TextVerdict verdict = judgeTexts(trace, bleed);
        std::printf("%-24s %3d texts judged\n", shot.c_str(), verdict.judged);
        EXPECT_GE(verdict.judged, texts) << shot << ": texts left unjudged";
        for (const std::string& fault : verdict.faults)
            ADD_FAILURE() << shot << ": " << fault;
    }

    // The frame last drawn shows the same pixels as it does drawn again with
    // its pictures of texts whole; with texts, some of its pictures are drawn
    // in their parts.
    void expectSameAsWhole(const std::string& shot, bool texts)
    {
        int inParts = 0;
        for (const Game::TracedDraw& d : trace.draws)
            inParts += d.texture && Game::textParts(*d.texture) ? 1 : 0;
        if (texts) {
            EXPECT_GT(inParts, 0) << shot << ": no picture drawn in its parts";
        }
        const Frame parted = Frame::read();
        Game::traceDrawing(nullptr);
        Game::useTextParts(false);
        clear();
        Game::drawScreen(*ctx);
        Game::useTextParts(true);
        Game::traceDrawing(&trace);
        const Frame whole = Frame::read();
        size_t differ = 0;
        for (size_t i = 0; i < whole.rgba.size(); ++i)
            differ += parted.rgba[i] != whole.rgba[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << shot << ": bytes that differ from the pictures drawn whole";
    }

    // The menu in list `submenu`, its entry `cursor` framed, with a tip fully
    // in: the tip on its way slides out, the next one comes in.
    void menu(const std::string& name, int32_t submenu, int32_t cursor, int entries)
    {
        Game::currentSubmenu() = submenu;
        ctx->menuCursor = cursor;
        ctx->screenTimer.reset();
        drawFrame(GameScreen::MenuEnter);
        drawFrame(GameScreen::Menu, 6000);  // the last tip ends
        drawFrame(GameScreen::Menu);        // the next one starts
        drawFrame(GameScreen::Menu, 2000);  // and stands in full
        check(name, 2 * (entries + 2));     // the entries, the save line and the tip
    }

    // The ranking in one state, from the decoded answer status: the title's
    // two texts, the header's four and the table's five (three columns, the
    // names and the page line), or in its place the text of `line`.
    void ranking(const std::string& name, const std::string& status, int requestState, bool normal,
                 const char* line = nullptr, bool unreachable = false)
    {
        Game::RankingState& s = Game::rankingState();
        s = Game::RankingState{};
        s.status = status;
        s.requestState = requestState;
        s.normal = normal;
        s.unreachable = unreachable;
        Game::buildRankingHeader(*ctx);
        Game::rebuildRankingTextures(*ctx);
        drawFrame(GameScreen::Ranking);
        check(name, 2 * (2 + 4 + (line ? 1 : 5)));
        EXPECT_EQ(s.noTable, line != nullptr) << name;
        const Game::TracedCanvas* table = Game::tracedCanvas(trace, &ctx->textures[valueOf(TextureSlot::ScratchText)]);
        ASSERT_NE(table, nullptr) << name;
        if (line) {
            ASSERT_FALSE(table->texts.empty()) << name;
            EXPECT_EQ(table->texts.back().text, Game::text(*ctx, line)) << name;
        }
    }

    // One update with a key pressed.
    void press(GameKey key, const std::function<void()>& update)
    {
        Input::setKey(ctx->keyCodes[valueOf(key)], true);
        Game::queryKey(*ctx, GameKey::SoundCycle, true, true);  // a new frame's answers
        update();
        Input::setKey(ctx->keyCodes[valueOf(key)], false);
        Game::queryKey(*ctx, GameKey::SoundCycle, true, true);
    }

    TempDir dir;
    std::unique_ptr<WorkingDir> here;
    Game::DrawTrace trace;
    std::string language;
};

TEST_P(TextFit, MenuListsTipsAndTheServerMessage)
{
    // Every list, each with an entry framed above another one.
    menu("menu", 0, 1, 8);
    menu("menu-new", 1, 1, 2);
    menu("menu-stats", 6, 1, 2);
    menu("menu-options", 10, 3, 4);
    menu("menu-online", 15, 2, 4);
    // The ten tips in turn, each with the service's welcome under it.
    for (int tip = 1; tip <= 10; ++tip)
        menu("menu-tip" + std::to_string(tip), 0, 8, 8);
}

TEST_P(TextFit, AServerMessageTooLongIsCutToItsPlace)
{
    ctx->serverMessage = "A message from the server that goes on and on, far longer than any line of the menu"
                         "\xA7" "and has a second line";
    menu("menu-long-message", 0, 1, 8);
}

TEST_P(TextFit, ScreensOfTablesAndPages)
{
    // Each text in two copies: the two titles, twenty names and scores, and
    // the two best scores with their labels.
    enter(GameScreen::HighScoresEnter, GameScreen::HighScores);
    check("high-scores", 2 * (2 + 40 + 4));
    // Three section titles, two play times, seven kinds, six counts, and the
    // running time; the section titles' black copy starts 4 pixels left.
    enter(GameScreen::GeneralStatsEnter, GameScreen::GeneralStats);
    check("statistics", 2 * (3 + 2 + 7 + 6 + 1), 4);
    enter(GameScreen::LastGameStatsEnter, GameScreen::LastGameStats);
    check("last-game", 2 * (6 + 7));
    // Its words are a picture of the theme, made and fitted with the packs.
    enter(GameScreen::GameOverEnter, GameScreen::GameOver, 2500);
    check("game-over", 0);
    enter(GameScreen::LanguageEnter, GameScreen::Language);
    check("language", 2);
}

TEST_P(TextFit, ChallengesAndHelp)
{
    for (int n = 1; n <= 12; ++n) {
        ctx->selectedChallenge = n;
        enter(GameScreen::ChallengesEnter, GameScreen::Challenges);
        check("challenge" + std::to_string(n), 2 * 4);  // title, description, points, total
    }
    for (int n = 1; n <= 4; ++n) {
        enter(GameScreen::HelpEnter, GameScreen::Help);
        check("help" + std::to_string(Game::selectedFeature()), 2 * 3);  // the feature, two version lines
        press(GameKey::Right, [&] { Game::helpScreenInput(*ctx); });
    }
}

// The score's picture is drawn at its own size from x 358: the widest score
// of all runs past the window's edge, so these screens' pixels alone are
// checked, as is the score-203 text zoomed past the edge at first.
TEST_P(TextFit, PlayAndTheScoreStopShowTheirTextsWhole)
{
    for (bool normal : {true, false}) {
        ctx->gameState.normalMode = normal ? 1 : 0;
        for (int r = 6; r < 11; ++r)
            for (int c = 0; c < 9; ++c)
                ctx->gameState.board[r][c] = int16_t(1 + (r + c) % 7);
        ctx->playState = PlayState::Falling;
        enter(GameScreen::PlayEnter, GameScreen::Playing);
        expectSameAsWhole(std::string(normal ? "play-" : "play-mini-") + language, true);
    }
    ctx->gameState.normalMode = 1;
    enter(GameScreen::Score203Enter, GameScreen::Score203, 0);
    expectSameAsWhole("score203-zoomed-" + language, true);
    drawFrame(GameScreen::Score203, 2500);
    expectSameAsWhole("score203-" + language, true);
}

TEST_P(TextFit, ThemesRankingAndPadSetUp)
{
    ctx->gameState.themePack = 3;
    Game::themesScreen(*ctx, false, true);
    ASSERT_EQ(Game::themesView().count, 3) << "the themes the build ships";
    drawFrame(GameScreen::Themes);
    drawFrame(GameScreen::Themes, 600);  // the previews have arrived
    check("themes", 2 * 2);

    ranking("ranking", rankingPage(), 0, true);
    ranking("ranking-searching", rankingPage(), 2, false, "rank.searching");
    ranking("ranking-empty", "", 0, true, "rank.empty");
    ranking("ranking-unreachable", "", 0, true, "net.connectError", true);

    ctx->gameState.padSettings.joystick = 1;
    const uint8_t controls[12] = {1, 2, 33, 34, 35, 36, 37, 38, 44, 47, 0, 32};
    std::memcpy(ctx->gameState.padSettings.controls, controls, sizeof controls);
    Game::padSetupScreen(*ctx, false, true);
    for (int32_t row : {0, 11, 12}) {
        Game::padSetupRow() = row;
        drawFrame(GameScreen::PadSetup);
        check("pad-setup" + std::to_string(row), 2 * 6);  // four of the layout, the pad number, the list
    }
}

// Boxes and dialogs of the first run, kept as shown: the boxes' texts, and
// the dialogs' captions and pictures.
struct Shown {
    std::vector<std::pair<std::string, std::string>> boxes;
    std::vector<std::string> captions;
    std::vector<std::unique_ptr<Image>> pictures;
    std::vector<Platform::DialogEvent> events;  // what the player does, in order
};
Shown& shown()
{
    static Shown s;
    return s;
}
int recordBox(void*, const char* caption, const char* text, bool question)
{
    shown().boxes.emplace_back(caption, text);
    return question ? Platform::kBoxNo : Platform::kBoxOk;
}
void* recordOpen(void*, const char* caption, int, int)
{
    shown().captions.push_back(caption);
    shown().pictures.push_back(std::make_unique<Image>());
    return &shown();
}
bool recordPresent(void*, const uint8_t* rgba, int w, int h)
{
    Image& picture = *shown().pictures.back();
    if (!picture.create(w, h))
        return false;
    std::memcpy(picture.pixels(), rgba, size_t(w) * size_t(h) * 4);
    return true;
}
bool recordEvent(void*, Platform::DialogEvent& event, int)
{
    std::vector<Platform::DialogEvent>& events = shown().events;
    event = Platform::DialogEvent{};
    if (!events.empty()) {
        event = events.front();
        events.erase(events.begin());
    }
    return true;
}
void recordClose(void*) {}
const Platform::DialogBackend kRecorded = {recordBox, recordOpen, recordPresent, recordEvent, recordClose};

TEST_P(TextFit, IdentityBoxesAndDialogsOfTheFirstRun)
{
    shown() = Shown{};
    for (const char* typed : {"Alice", "secret"}) {
        for (const char* c = typed; *c; ++c)
            shown().events.push_back({Platform::DialogEvent::Char, uint8_t(*c), 0, 0});
        shown().events.push_back({Platform::DialogEvent::Enter, 0, 0, 0});
    }
    ctx->gameState.identitySet = 0;
    Platform::setDialogBackend(&kRecorded);
    Game::identityDialog(*ctx);
    Platform::scriptDialogs(true);

    // Every box and caption shows a text of the table, not its key.
    ASSERT_EQ(shown().boxes.size(), 3u);
    for (const auto& [caption, text] : shown().boxes) {
        EXPECT_EQ(caption, Game::text(*ctx, "newSave"));
        EXPECT_EQ(text.find("newSave."), std::string::npos) << text;
    }
    ASSERT_EQ(shown().captions.size(), 2u);
    EXPECT_EQ(shown().captions[0], Game::text(*ctx, "newSave.nick.title"));
    EXPECT_EQ(shown().captions[1], Game::text(*ctx, "newSave.pwd.title"));
    // The buttons' labels stand inside their buttons with room to spare: a
    // label cut to its button would ink the button's inner margin.
    for (size_t i = 0; i < shown().pictures.size(); ++i) {
        const Image& picture = *shown().pictures[i];
        ASSERT_EQ(picture.width(), InputDialog::kWidth);
        for (const InputDialog::Rect& r : {InputDialog::kOkRect, InputDialog::kCancelRect}) {
            int left = r.x + r.w, right = r.x;
            for (int y = r.y + 3; y < r.y + r.h - 3; ++y)
                for (int x = r.x + 3; x < r.x + r.w - 3; ++x)
                    if ((picture.pixels()[y * picture.width() + x] & 0xFF) < 0x60) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            EXPECT_GT(left, r.x + 5) << "dialog " << i;
            EXPECT_LT(right, r.x + r.w - 6) << "dialog " << i;
        }
        if (const char* folder = std::getenv("TM_SCREENSHOTS"))
            picture.save((std::string(folder) + "/identity-dialog" + std::to_string(i + 1) + "-" + language + ".png")
                             .c_str(),
                         ImageTypePng);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFit, ::testing::Values("fr", "en"));

} // namespace
