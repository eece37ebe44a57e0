// Uploaded records are judged against what play can produce: scores, combos
// and counters that no game could have made are refused with "dataError" and
// never reach the ranking.
#include "service_fixture.h"

#include <functional>

namespace {

const GameSide::Player kPlayer{"Judge", "pw", 0, 150, 30000, 8000, 6};

struct Forgery {
    const char* what;
    std::function<void(GameSide::Player&, SaveRecord&)> change;
};

// Applies a change to a plausible record; the lines follow the record's scores.
std::string forged(const Forgery& forgery, const GameSide::Player& base = kPlayer)
{
    GameSide::Player player = base;
    SaveRecord record = GameSide::record(player);
    forgery.change(player, record);
    player.score = record.state.score;
    player.bestNormal = record.state.bestNormal;
    player.bestMini = record.state.bestMini;
    return GameSide::uploadBody(player, record);
}

TEST_F(ServiceTest, ImpossibleRecordsAreRefused)
{
    const Forgery forgeries[] = {
        {"best normal score of 2^32-1", [](auto&, SaveRecord& r) { r.state.bestNormal = 0xFFFFFFFFu; }},
        {"best mini score of 99,999,999", [](auto&, SaveRecord& r) { r.state.bestMini = 99999999; }},
        {"best combo of -1", [](auto&, SaveRecord& r) { r.statistics.bestCombo = 0xFFFFFFFFu; }},
        {"a game score its rows cannot make", [](auto&, SaveRecord& r) { r.state.score = 99999999; }},
        {"a best score with no row ever cleared",
         [](auto&, SaveRecord& r) { r.statistics.lines = r.state.gameLines = 0; }},
        {"more rows this game than ever", [](auto&, SaveRecord& r) { r.state.gameLines = r.statistics.lines + 1; }},
        {"more four-row clears than rows", [](auto&, SaveRecord& r) { r.statistics.quads = 400; }},
        {"a game combo above the best combo", [](auto&, SaveRecord& r) { r.state.gameBestCombo = 7; }},
        {"more emptied boards this game than ever", [](auto&, SaveRecord& r) { r.state.gameFullClears = 1; }},
        {"more play than running time", [](auto&, SaveRecord& r) { r.statistics.normalPlaySeconds = 40000; }},
        {"a game longer than all play", [](auto&, SaveRecord& r) { r.state.gameSeconds = 25001; }},
        {"a challenge flag of 2", [](auto&, SaveRecord& r) { r.statistics.challengeFlags[3] = 2; }},
        {"a feature flag of 255", [](auto&, SaveRecord& r) { r.statistics.featureFlags[0] = 255; }},
        {"a table entry of the player above the best",
         [](auto&, SaveRecord& r) {
             r.tables[0].normal.origin = 'U';
             r.tables[0].normal.score = 30001;
         }},
        {"a table out of order", [](auto&, SaveRecord& r) { r.tables[5].mini.score = 9500; }},
        {"a table entry of unknown origin", [](auto&, SaveRecord& r) { r.tables[2].normal.origin = 'X'; }},
    };
    for (const Forgery& f : forgeries)
        EXPECT_EQ(statusOf(forged(f)), "dataError") << f.what;

    // None of them is ranked; the honest record is taken.
    EXPECT_EQ(statusOf(GameSide::downloadBody("Judge", "pw")), "empty");
    EXPECT_EQ(statusOf(GameSide::uploadBody(kPlayer)), "ok");
}

TEST_F(ServiceTest, RecordsPlayCanMakeAreTaken)
{
    const Forgery honest[] = {
        {"the record as it is", [](auto&, SaveRecord&) {}},
        {"the player's entries in both tables",
         [](auto&, SaveRecord& r) {
             r.tables[0].normal = HighScoreEntry{"Judge", 'U', {}, 30000};
             for (int i = 9; i > 2; --i)
                 r.tables[i].mini = r.tables[i - 1].mini;
             r.tables[2].mini = HighScoreEntry{"Judge", 'U', {}, 8000};
         }},
        {"a best score equal to the most the rows allow",
         [](auto&, SaveRecord& r) { r.state.bestNormal = 15 * r.statistics.lines * r.statistics.bestCombo; }},
        {"four-row clears and emptied boards", [](auto&, SaveRecord& r) {
             r.statistics.quads = r.state.gameQuads = 50;
             r.statistics.fullClears = r.state.gameFullClears = 2;
         }},
        {"a fresh save", [](auto& p, SaveRecord& r) {
             r = GameSide::record(GameSide::Player{p.nickname, p.password, p.saveId});
             r.statistics = GameStatistics{};
             r.state.gameSeconds = r.state.gameLines = 0;
         }},
    };
    uint32_t saveId = 0;
    for (const Forgery& f : honest) {
        GameSide::Player player = kPlayer;
        player.saveId = saveId++;
        EXPECT_EQ(statusOf(forged(f, player)), "ok") << f.what;
    }
}

TEST_F(ServiceTest, RunningTimeCannotGrowFasterThanTheClock)
{
    ASSERT_EQ(statusOf(GameSide::uploadBody(kPlayer)), "ok");
    GameSide::Player next = kPlayer;
    next.saveId = 1;
    // Ten days of play a moment after the last save.
    Forgery tenDays{"ten days", [](auto&, SaveRecord& r) { r.statistics.runningSeconds += 10 * 86400; }};
    EXPECT_EQ(statusOf(forged(tenDays, next)), "dataError");
    Forgery minutes{"some minutes", [](auto&, SaveRecord& r) { r.statistics.runningSeconds += 600; }};
    EXPECT_EQ(statusOf(forged(minutes, next)), "ok");
}

} // namespace
