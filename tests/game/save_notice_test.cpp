// save_notice_test.cpp -- the player is told, once per run and in the game's
// language, that progress cannot be saved and where the save lies: after a
// failed write on any screen, after a focus loss during play (once the window
// is back), at exit, and when a damaged save is held; on the headless harness
// with the common pack the build makes.
#include "game/callbacks.h"
#include "game/finish.h"
#include "game/screen_machine.h"
#include "game_fixture.h"
#include "pack_files.h"

#include "engine/core/app.h"
#include "engine/platform/fake/dialogs.h"
#include "game/texts.h"

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class SaveNotice : public GameTest::GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Platform::scriptDialogs(true);
        App::clearQuit();
        ASSERT_TRUE(GameTest::copyBuiltPack(packs, 0));
        ASSERT_TRUE(GameTest::copyBuiltPack(packs, 1));
        Game::setPackFolder(packs.file(""));
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.language, GetParam());
        ctx->texts.clear();  // the next lookup reads the language set
        ctx->soundsOn = false;
    }
    void TearDown() override
    {
        Game::setPackFolder("");
        Platform::scriptDialogs(false);
        App::clearQuit();
        GameFixture::TearDown();
    }

    // Saves go to a folder of this name inside the test's own one, where a
    // folder named "save.bin.new" stops every write until unblock().
    void blockWritesIn(const std::string& name = "saves")
    {
        folder = saveDir.file(name) + "/";
        fs::create_directories(folder + "save.bin.new");
        Game::setSaveFolder(folder);
    }
    void unblock() { fs::remove(folder + "save.bin.new"); }

    int boxes() const { return Platform::scriptedView().boxes; }
    // The notice as the player must read it: the text of key in the game's
    // language, then the save file's full path.
    void expectNotice(const char* key, const std::string& shownPath) const
    {
        EXPECT_EQ(Platform::scriptedView().boxCaption, Game::text(*ctx, "saveError"));
        EXPECT_EQ(Platform::scriptedView().boxText, Game::text(*ctx, key) + "\n" + shownPath);
        EXPECT_NE(Game::text(*ctx, key), key) << "a text of the table, not its key";
    }

    TempDir packs;
    std::string folder;
};

// A write that fails on the screens where the game saves: one box, at the end
// of the frame that failed, in the game's language, naming the save file
// (its folder's name in Latin-1 as the box shows texts); never a second one
// in the run, however often saving fails again or succeeds in between.
TEST_P(SaveNotice, FailedWriteIsToldOnceNamingTheSaveFile)
{
    blockWritesIn("Jos\xC3\xA9");  // a folder name beyond ASCII, in UTF-8 as on disk
    const std::string shown = saveDir.file("Jos\xE9/save.bin");
    ctx->screen = GameScreen::MenuEnter;
    EXPECT_EQ(step(), GameScreen::Menu);
    ASSERT_EQ(boxes(), 1) << "the player is told at once";
    expectNotice("saveError.write", shown);

    // A game over, the menu again, a success, and a failure after it.
    ctx->gameState.noGameToContinue = 0;
    ctx->screen = GameScreen::GameOver;
    ctx->screenTimer.reset();
    step({}, 3001);
    ctx->screen = GameScreen::MenuEnter;
    step();
    unblock();
    ctx->screen = GameScreen::MenuEnter;
    step();
    EXPECT_TRUE(TempDir::exists(Game::saveFilePath()));
    fs::create_directory(folder + "save.bin.new");
    ctx->screen = GameScreen::MenuEnter;
    step();
    EXPECT_EQ(boxes(), 1) << "once per run";
    EXPECT_FALSE(App::quitting()) << "the game goes on";
}

// The save at a focus loss during play runs while the player is away: the
// box waits for the window to be active again (the run loop runs no frame
// before that), and the game to continue is kept in memory for a later save.
TEST_P(SaveNotice, FocusLostDuringPlayIsToldWhenTheWindowIsBack)
{
    blockWritesIn();
    ctx->screen = GameScreen::Playing;
    ctx->gameState.noGameToContinue = 0;
    ctx->gameState.score = 120;
    Game::pauseOnDeactivate(*ctx, true);
    EXPECT_EQ(boxes(), 0) << "no box while the window is away";
    EXPECT_EQ(ctx->screen, GameScreen::MenuEnter);

    step();  // the first frame once the window is back
    ASSERT_EQ(boxes(), 1);
    expectNotice("saveError.write", folder + "save.bin");

    unblock();
    ctx->screen = GameScreen::MenuEnter;
    step();
    auto next = std::make_unique<GameContext>();
    Game::loadSaveFile(*next);
    EXPECT_EQ(next->gameState.noGameToContinue, 0) << "the game to continue is saved once writing works";
    EXPECT_EQ(next->gameState.score, 120u);
}

// At exit the save is tried, and the player not told yet learns that this
// run's progress is lost, and where the save lies (the box only informs:
// nothing is left to save, and answering it ends the program); a player
// already told is not told again.
TEST_P(SaveNotice, ExitTellsWhatTheRunCouldNotSave)
{
    GameContext& global = Game::context();
    Game::resetSave(global);
    std::strcpy(global.gameState.language, GetParam());
    global.screen = GameScreen::Menu;
    global.texts.clear();

    for (bool toldBefore : {false, true}) {
        SCOPED_TRACE(toldBefore ? "told during the run" : "first failure at exit");
        blockWritesIn(toldBefore ? "told" : "untold");  // a new folder: a new run's state
        if (toldBefore) {
            ctx->screen = GameScreen::MenuEnter;
            step();
        }
        const int before = boxes();
        Game::exitCallback();
        EXPECT_EQ(boxes(), toldBefore ? before : before + 1);
        if (!toldBefore) {
            expectNotice("saveError.write", folder + "save.bin");
        }
        EXPECT_FALSE(TempDir::exists(folder + "save.bin"));
    }
    global.texts.clear();
}

// A damaged save that cannot be set aside is held: nothing of the run will be
// saved, and the player is told so once the language is known (the defaults
// hold none), in the language chosen.
TEST_P(SaveNotice, HeldDamagedSaveIsToldOnceTheLanguageIsChosen)
{
    fs::create_directory(saveDir.file("save.bin.bad"));
    TempDir::write(Game::saveFilePath(), "damaged");
    Game::loadSaveFile(*ctx);
    ASSERT_EQ(ctx->gameState.language[0], '\0');
    ctx->screen = GameScreen::LanguageEnter;
    step();
    step();
    EXPECT_EQ(boxes(), 0) << "not before the player can read it";

    std::strcpy(ctx->gameState.language, GetParam());  // what the language screen sets
    step({GameKey::Confirm});
    ASSERT_EQ(boxes(), 1);
    expectNotice("saveError.held", Game::saveFilePath());
    ctx->screen = GameScreen::MenuEnter;
    step();
    Game::finishAndSave(*ctx);
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(TempDir::read(Game::saveFilePath()), "damaged");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SaveNotice, ::testing::Values("fr", "en"));

} // namespace
