// Records the game's own play makes are taken: long games of random pieces,
// the fastest play at 60 and 250 frames a second, play paused at every lock
// that clears rows, a test-mode mini game, emptied boards, and a combo that
// runs on over a download from the real service. Each stays well inside the
// rules' bounds, so that no honest player comes near them.
#include "game/save_file.h"
#include "game/save_transfer.h"
#include "played_game.h"
#include "service/record_rules.h"
#include "service_program.h"
#include "tests/game/exchange_steps.h"

#include <cstdlib>
#include <functional>

namespace {

using PlayedGame::PlayedGameTest;

// Rows a second of running time, as the rules count it: the seconds not yet
// whole in the record count as one.
double rowsPerSecond(const GameStatistics& st) { return double(st.lines) / (st.runningSeconds + 1.0); }

TEST_F(PlayedGameTest, RecordsOfEveryWayToPlayAreTaken)
{
    struct Case {
        const char* what;
        std::function<void()> play;
        std::function<void(const SaveRecord&)> check;  // that the record is of the kind named
    } cases[] = {
        {"an hour of games of random pieces",
         [&] { playRandom(3600); },
         [](const SaveRecord& r) {
             EXPECT_GT(r.statistics.normalGames, 10u);
             EXPECT_GT(r.state.bestNormal, 0u);
         }},
        {"four rows at a time, 60 frames a second",
         [&] { playScripted(PlayedGame::kQuads, 600); },
         [](const SaveRecord& r) { EXPECT_EQ(r.statistics.quads * 4, r.statistics.lines); }},
        {"four rows at a time, 250 frames a second",
         [&] {
             frameMs = 4;
             playScripted(PlayedGame::kQuads, 600);
         },
         [](const SaveRecord& r) { EXPECT_GT(rowsPerSecond(r.statistics), 4.0); }},
        {"paused at every lock that clears rows, 60 frames a second",
         [&] { playScripted(PlayedGame::kQuads, 600, true); },
         [](const SaveRecord& r) { EXPECT_GT(rowsPerSecond(r.statistics), 3.5); }},
        {"a test-mode mini game",
         [&] {
             ctx->testMode = true;
             playScripted(PlayedGame::kQuads, 600, false, true);
         },
         [](const SaveRecord& r) {
             // Rows, but no play time, no game and no pieces counted.
             EXPECT_GT(r.state.gameLines, 0u);
             EXPECT_EQ(r.statistics.miniPlaySeconds + r.state.gameSeconds + r.statistics.miniGames, 0u);
             EXPECT_EQ(r.statistics.miniBlocks[0], 0u);
         }},
        {"a board emptied every two rows",
         [&] { playScripted(PlayedGame::kEmptiedBoards, 600); },
         [](const SaveRecord& r) { EXPECT_EQ(r.statistics.fullClears * 2, r.statistics.lines); }},
        {"a board emptied by its only row",
         [&] {
             // Random cells fill columns 4..9 of the bottom row: one lying I empties the board.
             std::vector<PlayedGame::RandomCell> cells;
             for (unsigned column = 4; column < 10; ++column)
                 cells.push_back({column, 21, 3});
             scriptPieces({PlayedGame::kLyingIAtTheLeft}, 2, cells);
             newGame(false);
             playPieces(1);
         },
         [](const SaveRecord& r) {
             EXPECT_EQ(r.statistics.lines, 1u);
             EXPECT_EQ(r.statistics.fullClears, 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshPlayer();
        c.play();
        ASSERT_FALSE(HasFatalFailure());
        const SaveRecord played = record();
        c.check(played);
        EXPECT_EQ(RecordRules::fault(played), "");
        // Well inside the bound on rows: the fastest play is under half of it.
        EXPECT_LT(rowsPerSecond(played.statistics) * 2, double(RecordRules::kRowsPerSecond));
        RecordProperty(c.what, std::to_string(rowsPerSecond(played.statistics)) + " rows/s");
    }
}

// A combo the game carries over a download: the rows it was made of are gone
// with the save the download replaced, the combo is not, and the service
// takes the save that follows.
class CarriedComboTest : public PlayedGameTest {
protected:
    void SetUp() override
    {
        PlayedGameTest::SetUp();
        service_ = std::make_unique<ServiceProgram>(TM_SERVICE_PROGRAM, database_.file("service.db"));
        ASSERT_NE(service_->port(), 0);
        setenv("TMELQUIST_SERVICE_HOST", service_->host().c_str(), 1);
        Game::passwordVault("pw", true);
    }
    void TearDown() override
    {
        Game::passwordVault("", true);
        unsetenv("TMELQUIST_SERVICE_HOST");
        service_.reset();
        PlayedGameTest::TearDown();
    }

    // Runs an exchange as its screen does, a step a frame, to its end; the
    // text of the box it ended with.
    std::string exchange(bool (*step)(GameContext&, bool))
    {
        waitForRequestSpacing();
        GameTest::runToEnd("the exchange with the service to end", [&](bool first) { return step(*ctx, first); });
        return Platform::scriptedView().boxText;
    }

    TempDir database_;
    std::unique_ptr<ServiceProgram> service_;
};

TEST_F(CarriedComboTest, AComboRunOnOverADownloadIsTaken)
{
    // A well four columns wide and ten rows deep: fifteen O fill columns 4..9;
    // then lying I, each clearing the bottom row.
    std::vector<PlayedGame::Placement> plan;
    for (int32_t i = 0; i < 15; ++i)
        plan.push_back({4, 0, 3 + 2 * (i % 3)});
    plan.insert(plan.end(), 40, PlayedGame::kLyingIAtTheLeft);
    scriptPieces(plan, 1);
    newGame(false);
    playPieces(15);
    pause();
    EXPECT_EQ(exchange(Game::uploadSave), "netSet.ok");  // the full well, no row cleared yet

    choose(Game::MenuEntry::Continue);
    playPieces(9);
    ASSERT_EQ(Game::playMemory().comboCounter, 9u);
    pause();
    EXPECT_EQ(exchange(Game::downloadSave), "netGet.ok");
    EXPECT_EQ(ctx->statistics.lines, 0u);  // the full well again
    // A download starts the game up again; without packs, the menu is where it ends.
    ctx->screen = GameScreen::MenuEnter;
    toMenu();

    choose(Game::MenuEntry::Continue);
    playPieces(10);
    pause();
    const SaveRecord carried = record();
    EXPECT_EQ(carried.statistics.lines, 10u);
    EXPECT_EQ(carried.statistics.bestCombo, 19u);
    EXPECT_EQ(carried.state.gameBestCombo, 19u);
    EXPECT_EQ(RecordRules::fault(carried), "");
    EXPECT_EQ(exchange(Game::uploadSave), "netSet.ok");
}

} // namespace
