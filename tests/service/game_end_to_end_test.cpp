// The game's own exchanges against the real service: upload, download on a
// fresh context, a refused password, the first-run claim and the ranking,
// each driven a step at a time as the screens drive them.
#include "engine/platform/fake/dialogs.h"
#include "game/context.h"
#include "game/high_scores.h"
#include "game/ranking.h"
#include "game/save_file.h"
#include "game/save_transfer.h"
#include "game/texts.h"
#include "cutting_relay.h"
#include "service_fixture.h"
#include "tests/game/exchange_steps.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>

namespace {

using GameTest::runToEnd;

class GameEndToEndTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        Platform::scriptDialogs(true);
        Game::setSaveFolder(dir_.file(""));
        setenv("TMELQUIST_SERVICE_HOST", host_.c_str(), 1);
        Game::passwordVault("", true);
    }
    void TearDown() override
    {
        Game::passwordVault("", true);
        unsetenv("TMELQUIST_SERVICE_HOST");
        Game::setSaveFolder("");
        Platform::scriptDialogs(false);
        ServiceTest::TearDown();
    }

    // A context with the default save, this identity and a running clock.
    std::unique_ptr<GameContext> player(const char* nickname, const char* password)
    {
        auto ctx = std::make_unique<GameContext>();
        Game::resetSave(*ctx);
        std::strncpy(ctx->gameState.nickname, nickname, 31);
        ctx->gameState.identitySet = 1;
        ctx->statistics.runningSeconds = 100;
        Game::passwordVault(password, true);
        return ctx;
    }
    void upload(GameContext& ctx)
    {
        runToEnd("the upload to end", [&](bool first) { return Game::uploadSave(ctx, first); });
    }
    void download(GameContext& ctx)
    {
        runToEnd("the download to end", [&](bool first) { return Game::downloadSave(ctx, first); });
    }
    // The text of the last box shown, as the key whose text it is.
    bool shown(GameContext& ctx, const char* key) { return Platform::scriptedView().boxText == Game::text(ctx, key); }
};

TEST_F(GameEndToEndTest, SaveGoesUpAndComesBackOnAnotherMachine)
{
    auto home = player("Zo\xeb", "pa=ss]word");
    home->gameState.bestNormal = 777;
    home->gameState.bestMini = 55;
    home->statistics.bestCombo = 6;
    home->statistics.lines = 321;
    upload(*home);
    EXPECT_TRUE(shown(*home, "netSet.ok"));
    EXPECT_EQ(home->gameState.saveId, 1u);
    std::string date(home->gameState.saveDate, 14);
    EXPECT_EQ(date.find_first_not_of("0123456789"), std::string::npos) << date;
    EXPECT_FALSE(home->serverMessage.empty()); // fetched on the way

    // Another machine: the same identity, nothing else.
    auto away = player("Zo\xeb", "pa=ss]word");
    download(*away);
    EXPECT_TRUE(shown(*away, "netGet.ok"));
    EXPECT_EQ(away->gameState.bestNormal, 777u);
    EXPECT_EQ(away->gameState.bestMini, 55u);
    EXPECT_EQ(away->statistics.lines, 321u);
    EXPECT_EQ(away->gameState.saveId, 1u);
    EXPECT_EQ(std::string(away->gameState.saveDate, 14), date);
    EXPECT_EQ(Game::password(), "pa=ss]word"); // the loader took it from the record

    // The downloaded save uploads again, numbered on.
    away->statistics.runningSeconds = 200;
    away->gameState.bestNormal = 900;
    upload(*away);
    EXPECT_TRUE(shown(*away, "netSet.ok"));
    EXPECT_EQ(away->gameState.saveId, 2u);
}

TEST_F(GameEndToEndTest, WrongPasswordShowsTheKeyErrorAndKeepsTheSave)
{
    auto owner = player("Yann", "right");
    upload(*owner);
    ASSERT_TRUE(shown(*owner, "netSet.ok"));

    auto other = player("yann", "wrong");
    other->gameState.bestNormal = 5;
    download(*other);
    EXPECT_TRUE(shown(*other, "net.keyError"));
    EXPECT_EQ(other->gameState.bestNormal, 5u);
    other->statistics.runningSeconds = 200; // past the game's own spacing of requests
    upload(*other);
    EXPECT_TRUE(shown(*other, "net.keyError"));
}

TEST_F(GameEndToEndTest, FirstDownloadStartsAFreshSaveAndRankingListsUploads)
{
    auto newcomer = player("Newbie", "pw");
    // The first-run dialog's download: nothing is stored and nothing played,
    // so a fresh save starts.
    runToEnd("the first download to end", [&](bool first) { return Game::downloadFirstSave(*newcomer, first); });
    EXPECT_TRUE(shown(*newcomer, "netGet.ok"));
    EXPECT_EQ(newcomer->gameState.saveId, 1u);
    EXPECT_EQ(newcomer->statistics.runningSeconds, 0u); // the default save

    for (uint32_t i = 0; i < 3; ++i) {
        auto ranked = player(("R" + std::to_string(i)).c_str(), "pw");
        ranked->gameState.bestNormal = 100 * (i + 1);
        ranked->gameState.bestMini = 10 * (3 - i);
        ranked->statistics.lines = 40; // rows enough for those scores
        ranked->statistics.bestCombo = 1;
        upload(*ranked);
        ASSERT_TRUE(shown(*ranked, "netSet.ok"));
    }
    for (bool normal : {true, false}) {
        std::string status;
        runToEnd("the ranking to come",
                 [&](bool first) { return Game::requestRanking(*newcomer, first, status, normal, 1); });
        Game::RankingTable table;
        ASSERT_TRUE(Game::readRankingTable(status, table));
        EXPECT_EQ(table.total, 3u); // the newcomer has no save on line
        EXPECT_EQ(table.rows, 3);
        EXPECT_EQ(table.nicknames, normal ? "R2\nR1\nR0" : "R0\nR1\nR2");
        EXPECT_EQ(table.columns[1], normal ? "300\n200\n100\n" : "30\n20\n10\n");
    }

    // A newcomer who has played keeps the progress, and may upload it.
    auto veteran = player("Veteran", "pw");
    veteran->gameState.bestNormal = 42;
    veteran->statistics.lines = 3;
    veteran->statistics.bestCombo = 1;
    runToEnd("the first download to end", [&](bool first) { return Game::downloadFirstSave(*veteran, first); });
    EXPECT_TRUE(shown(*veteran, "netGet.empty"));
    EXPECT_EQ(veteran->gameState.bestNormal, 42u);
    veteran->statistics.runningSeconds = 200;
    upload(*veteran);
    EXPECT_TRUE(shown(*veteran, "netSet.ok"));
    EXPECT_EQ(veteran->gameState.saveId, 2u);
}

// A network that cuts uploads between the game and the service: the game,
// told nothing whole, keeps its save number as it was; whether the service
// stored the upload or never saw it, the next upload with more play is
// taken, and nothing played is lost. A replay of an older upload, sent on to
// the service as it was, is still refused.
TEST_F(GameEndToEndTest, AnUploadWhoseAnswerWasLostLeavesTheNextOneItsPlace)
{
    CuttingRelay relay(port_);
    setenv("TMELQUIST_SERVICE_HOST", relay.address().c_str(), 1);
    auto home = player("Lou", "pw");
    home->statistics.bestCombo = 1;
    home->statistics.lines = 30;
    // Plays on a while, past the game's own spacing of requests.
    auto playOn = [&](uint32_t lines) {
        home->statistics.runningSeconds += 120;
        home->statistics.normalPlaySeconds += 100;
        home->statistics.lines += lines;
        home->gameState.bestNormal += 10 * lines;
    };
    upload(*home);
    ASSERT_TRUE(shown(*home, "netSet.ok"));
    ASSERT_EQ(home->gameState.saveId, 1u);
    const struct Step {
        const char* what;
        CuttingRelay::Cut cut;
        const char* shown;
        uint32_t saveId; // the game's number after it
    } steps[] = {
        {"stored, its answer lost", CuttingRelay::Cut::AfterTheAnswer, "netSet.noService", 1},
        {"the next one, played on", CuttingRelay::Cut::None, "netSet.ok", 2},
        {"never reaching the service", CuttingRelay::Cut::BeforeTheService, "netSet.noService", 2},
        {"the next one, played on", CuttingRelay::Cut::None, "netSet.ok", 3},
        {"stored, its answer lost again", CuttingRelay::Cut::AfterTheAnswer, "netSet.noService", 3},
        {"the next one, the game only left running", CuttingRelay::Cut::None, "netSet.ok", 4},
    };
    uint32_t lines = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (std::string(step.what) != "the next one, the game only left running")
            playOn(++lines);
        else
            home->statistics.runningSeconds += 20; // past the spacing, no more
        relay.cutNextUpload(step.cut);
        upload(*home);
        EXPECT_TRUE(shown(*home, step.shown)) << Platform::scriptedView().boxText;
        EXPECT_EQ(home->gameState.saveId, step.saveId);
    }
    // What is on line is all that was played.
    auto away = player("Lou", "pw");
    download(*away);
    ASSERT_TRUE(shown(*away, "netGet.ok"));
    EXPECT_EQ(away->statistics.lines, home->statistics.lines);
    EXPECT_EQ(away->gameState.bestNormal, home->gameState.bestNormal);
    EXPECT_EQ(away->gameState.saveId, home->gameState.saveId);

    // Each upload sent again as it went, straight to the service: the lost
    // ones and those after them would take the player back.
    const std::vector<std::string> sent = relay.uploads();
    ASSERT_EQ(sent.size(), 7u);
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("upload " + std::to_string(i + 1) + " replayed");
        std::string status, payload;
        ASSERT_TRUE(GameSide::parseAnswer(GameSide::exchange(host_, sent[i]), status, payload));
        EXPECT_EQ(status, i + 1 == sent.size() ? "ok" : "dataError"); // the last is the stored save again
    }
    download(*away);
    EXPECT_EQ(away->statistics.lines, home->statistics.lines);
}

// Two copies of one player's game hold the same save. The first plays on,
// enters a score in the table and uploads; whether it is told "ok" or its
// answer is lost, its save is stored. The second, having played more from
// the save before, is refused: its save would take away what the first was
// told is stored. The first copy's next upload is taken, numbered on or, its
// answer lost, numbered as the stored one; the second copy does as its box
// says, downloads the stored save first, and its next upload is taken.
TEST_F(GameEndToEndTest, ASecondCopyOfTheGameCannotReplaceWhatTheFirstStored)
{
    CuttingRelay relay(port_);
    setenv("TMELQUIST_SERVICE_HOST", relay.address().c_str(), 1);
    auto play = [](GameContext& ctx, uint32_t games, uint32_t seconds, uint32_t score) {
        ctx.statistics.runningSeconds += seconds + 60;
        ctx.statistics.normalPlaySeconds += seconds;
        ctx.statistics.normalGames += games;
        ctx.statistics.lines += games * 40;
        ctx.statistics.normalBlocks[0] += games * 100;
        Game::insertHighScore(ctx, score, true);
    };
    auto normalEntry = [](const GameContext& ctx, uint32_t score) {
        return std::any_of(std::begin(ctx.normalScores), std::end(ctx.normalScores),
                           [&](const HighScoreEntry& e) { return e.origin == 'U' && e.score == score; });
    };
    const struct Row {
        const char* what;
        const char* nickname;
        CuttingRelay::Cut cut;  // of the first copy's upload
        const char* firstShown;
        uint32_t firstSaveId;  // its number after
    } rows[] = {
        {"the first copy told \"ok\"", "Ada", CuttingRelay::Cut::None, "netSet.ok", 2},
        {"the first copy's answer lost", "Bea", CuttingRelay::Cut::AfterTheAnswer, "netSet.noService", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto first = player(row.nickname, "pw");
        first->statistics.bestCombo = 4;
        first->statistics.lines = 100;
        upload(*first);
        ASSERT_TRUE(shown(*first, "netSet.ok"));
        auto second = player(row.nickname, "pw");
        download(*second);
        ASSERT_TRUE(shown(*second, "netGet.ok"));
        ASSERT_EQ(second->gameState.saveId, first->gameState.saveId);

        play(*first, 10, 500, 17500);
        relay.cutNextUpload(row.cut);
        upload(*first);
        EXPECT_TRUE(shown(*first, row.firstShown)) << Platform::scriptedView().boxText;
        EXPECT_EQ(first->gameState.saveId, row.firstSaveId);

        play(*second, 12, 800, 19000);  // ahead in every counter, its best score too
        upload(*second);
        EXPECT_TRUE(shown(*second, "net.dataError")) << Platform::scriptedView().boxText;
        EXPECT_EQ(second->gameState.saveId, 1u);
        auto elsewhere = player(row.nickname, "pw");
        download(*elsewhere);
        ASSERT_TRUE(shown(*elsewhere, "netGet.ok"));
        EXPECT_TRUE(normalEntry(*elsewhere, 17500)) << "the first copy's entry is on line";
        EXPECT_EQ(elsewhere->statistics.normalGames, first->statistics.normalGames);

        play(*first, 1, 100, 15000);
        upload(*first);
        EXPECT_TRUE(shown(*first, "netSet.ok")) << Platform::scriptedView().boxText;
        EXPECT_EQ(first->gameState.saveId, row.firstSaveId + 1);

        // The second copy gets the stored save first, as it was told: what
        // it played since gives way, and it plays on from the stored save.
        second->statistics.runningSeconds += 20;  // past the game's own spacing of requests
        download(*second);
        ASSERT_TRUE(shown(*second, "netGet.ok")) << Platform::scriptedView().boxText;
        EXPECT_TRUE(normalEntry(*second, 15000));
        EXPECT_FALSE(normalEntry(*second, 19000));
        play(*second, 1, 100, 16000);
        upload(*second);
        EXPECT_TRUE(shown(*second, "netSet.ok")) << Platform::scriptedView().boxText;
    }
}

} // namespace
