// Uploaded records are judged against what play can produce: scores, combos
// and counters that no game could have made are refused with "dataError" and
// never reach the ranking.
#include "service/record_rules.h"
#include "service_fixture.h"

#include <functional>

namespace {

// The honest baseline every forgery starts from; its unchanged record is uploaded as "ok" at the
// end of the refusal test.
const GameSide::Player kPlayer{"Judge", "pw", 0, 150, 30000, 8000, 6};

// A named change applied to a copy of the player and to the record built from it.
struct Forgery {
    const char* what;
    std::function<void(GameSide::Player&, SaveRecord&)> change;
    // When set, the test compares RecordRules::fault with this text exactly; when null, only the
    // "dataError" status is checked.
    const char* rule = nullptr; // the rule that refuses it, where it matters which
};

// A record of no time at all: nothing played, nothing running.
void noTime(SaveRecord& r)
{
    // With every clock at zero, the rows-per-time bound admits at most 12 * (0 + 1) = 12 rows, so
    // 300 or 65,536 rows fail it.
    r.statistics.normalPlaySeconds = r.statistics.miniPlaySeconds = r.statistics.runningSeconds = 0;
    r.state.gameSeconds = 0;
}

// Applies a change to a plausible record of player; the lines follow the record's scores.
SaveRecord forgedRecord(const Forgery& forgery, GameSide::Player& player)
{
    // The record is built before the change and the scores are copied back after it, so the
    // upload's player fields carry the same scores as the changed record.
    SaveRecord record = GameSide::record(player);
    forgery.change(player, record);
    player.score = record.state.score;
    player.bestNormal = record.state.bestNormal;
    player.bestMini = record.state.bestMini;
    return record;
}

// The upload of that record.
std::string forged(const Forgery& forgery, const GameSide::Player& base = kPlayer)
{
    // A copy, because forgedRecord writes the changed scores into the player it is given.
    GameSide::Player player = base;
    SaveRecord record = forgedRecord(forgery, player);
    return GameSide::uploadBody(player, record);
}

// Every forgery must be refused with "dataError", and none of them may leave a stored player
// behind.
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
             // 'U' marks an entry as the player's own, and 30,001 is one above kPlayer's best
             // normal score of 30,000.
             r.tables[0].normal.origin = 'U';
             r.tables[0].normal.score = 30001;
         }},
        {"a table out of order", [](auto&, SaveRecord& r) { r.tables[5].mini.score = 9500; }},
        {"a table entry of unknown origin", [](auto&, SaveRecord& r) { r.tables[2].normal.origin = 'X'; }},
        // Counters that agree with each other but not with play: rows no
        // running time can bring, combos no board can feed, emptied boards
        // without rows.
        {"best 2^32-1 from 65,536 rows and combo 65,536 in 0 s", [](auto&, SaveRecord& r) {
             // These counters agree with each other (15 * 65,536 * 65,536 is far above 2^32-1), so
             // only the missing running time can refuse them.
             noTime(r);
             r.state.bestNormal = 0xFFFFFFFFu;
             r.statistics.lines = r.statistics.bestCombo = 65536;
         }, "more rows than the running time allows"},
        {"the same with ten hours on the clock", [](auto&, SaveRecord& r) {
             // The record's own clock passes the time rule, so the refusal must come from the
             // combo of 65,536 measured against the rows.
             r.state.bestNormal = 0xFFFFFFFFu;
             r.statistics.lines = r.statistics.bestCombo = 65536;
         }, "best combo beyond the rows cleared"},
        {"1,350,000 from 300 rows and combo 300 in 0 s", [](auto&, SaveRecord& r) {
             noTime(r);
             // 15 * 300 * 300 = 1,350,000 exactly, so the score bound is met and another rule has
             // to refuse the record.
             r.state.bestNormal = 1350000;
             r.statistics.lines = r.statistics.bestCombo = 300;
             // The current game is emptied so that its own fields trip no rule ahead of the one
             // named.
             r.state.gameLines = r.state.score = 0;
         }, "more rows than the running time allows"},
        {"the same with ten hours on the clock", [](auto&, SaveRecord& r) {
             r.state.bestNormal = 1350000;
             r.statistics.lines = r.statistics.bestCombo = 300;
             r.state.gameLines = r.state.score = 0;
         }, "best combo beyond the rows cleared"},
        {"a game score of 2^31 from a game of one row", [](auto&, SaveRecord& r) {
             r.state.score = 0x80000000u;
             r.state.gameLines = 1;
             // 2^31 / 100 = 21,474,836 emptied boards, all from a game of one row.
             r.statistics.fullClears = r.state.gameFullClears = 0x80000000u / 100;
         }, "more emptied boards than rows"},
        {"the same from one row and its combo", [](auto&, SaveRecord& r) {
             r.state.score = 0x80000000u;
             r.state.gameLines = 1;
             // 2^31 / 15 + 1 = 143,165,577, and 15 * 1 * 143,165,577 = 2,147,483,655 reaches 2^31;
             // the 143,165,578 rows are then refused against the running time.
             r.statistics.bestCombo = r.state.gameBestCombo = 0x80000000u / 15 + 1;
             r.statistics.lines = r.statistics.bestCombo + 1;
         }, "more rows than the running time allows"},
        {"10^9 from one row and 10,000,000 emptied boards", [](auto&, SaveRecord& r) {
             r.state.bestNormal = 1000000000;
             r.statistics.lines = r.statistics.bestCombo = 1;
             // 15 * 1 * 1 = 15 is far below 10^9, yet the expected rule is the emptied boards
             // against one row.
             r.statistics.fullClears = 10000000;
             r.state.gameLines = r.state.gameBestCombo = r.state.score = 0;
         }, "more emptied boards than rows"},
        {"a game combo beyond the game's rows", [](auto&, SaveRecord& r) {
             r.state.gameLines = r.state.score = 0;
             // 101 combos with no row cleared this game; compare the accepted combo of 104 with 4
             // rows.
             r.statistics.bestCombo = r.state.gameBestCombo = 101;
         }, "game combo beyond the game's rows"},
        {"more rows than twelve a second", [](auto&, SaveRecord& r) {
             // One row above 12 per second, counting one second of slack; the honest list accepts
             // exactly this bound.
             r.statistics.lines = 12 * (r.statistics.runningSeconds + 1) + 1;
         }, "more rows than the running time allows"},
    };
    // Each under a nickname of its own, so that none is refused only for
    // following a stored one.
    int n = 0;
    for (const Forgery& f : forgeries) {
        GameSide::Player player = kPlayer;
        // The nicknames run Judge1, Judge2 and so on, so the bare "Judge" stays unused by this
        // loop.
        player.nickname += std::to_string(++n);
        SaveRecord record = forgedRecord(f, player);
        if (f.rule != nullptr) {
            // The rule's text is checked as well as the status, so a forgery refused for another
            // reason fails here.
            EXPECT_EQ(RecordRules::fault(record), f.rule) << f.what;
        }
        EXPECT_EQ(statusOf(GameSide::uploadBody(player, record)), "dataError") << f.what;
    }

    // None of them is ranked; the honest record is taken.
    EXPECT_EQ(statusOf(GameSide::downloadBody("Judge", "pw")), "empty");
    std::string status, table;
    // The ranking is read straight after the refused uploads.
    ASSERT_TRUE(ask("do=tmService&mode=rank&from=1", status, table));
    // The first nine characters are the eight hex digits of the total followed by the row count,
    // all zero when nothing is ranked.
    EXPECT_EQ(GameSide::fromUrlSafe(status).substr(0, 9), "000000000"); // no player ranked
    // The download above claimed "Judge" with the same password, so this upload is its first save.
    EXPECT_EQ(statusOf(GameSide::uploadBody(kPlayer)), "ok");
}

TEST_F(ServiceTest, RecordsPlayCanMakeAreTaken)
{
    const Forgery honest[] = {
        {"the record as it is", [](auto&, SaveRecord&) {}},
        {"the player's entries in both tables",
         [](auto&, SaveRecord& r) {
             // Entries are put where the game would place them: 30,000 first in the normal table,
             // and 8,000 third in the mini table with the entries below moved down one place.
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
        {"an emptied board from the one row of a game", [](auto&, SaveRecord& r) {
             // The smallest pairing the emptied-board rule accepts: one row for one emptied board.
             r.state.gameLines = r.statistics.fullClears = r.state.gameFullClears = 1;
         }},
        {"a combo carried beyond the rows", [](auto&, SaveRecord& r) {
             r.statistics.lines = r.state.gameLines = 4;
             r.statistics.bestCombo = r.state.gameBestCombo = 104;
             // 15 * 4 * 104 = 6,240, with both bests zeroed so that only the game score is
             // weighed.
             r.state.score = 15 * 4 * 104;
             r.state.bestNormal = r.state.bestMini = 0;
         }},
        {"twelve rows a second", [](auto&, SaveRecord& r) {
             r.statistics.lines = 12 * (r.statistics.runningSeconds + 1);
         }},
        {"a fresh save", [](auto& p, SaveRecord& r) {
             // A default record for the same nickname and save number, with all statistics reset.
             r = GameSide::record(GameSide::Player{p.nickname, p.password, p.saveId});
             r.statistics = GameStatistics{};
             r.state.gameSeconds = r.state.gameLines = 0;
         }},
    };
    // Every upload uses the nickname "Judge", so each carries a save number one above the previous
    // upload's.
    uint32_t saveId = 0;
    for (const Forgery& f : honest) {
        GameSide::Player player = kPlayer;
        player.saveId = saveId++;
        EXPECT_EQ(statusOf(forged(f, player)), "ok") << f.what;
    }
}

TEST_F(ServiceTest, RunningTimeCannotGrowFasterThanTheClock)
{
    // This stored save gives the service a running time to compare the next one against.
    ASSERT_EQ(statusOf(GameSide::uploadBody(kPlayer)), "ok");
    GameSide::Player next = kPlayer;
    next.saveId = 1;
    // Ten days of play a moment after the last save.
    Forgery tenDays{"ten days", [](auto&, SaveRecord& r) { r.statistics.runningSeconds += 10 * 86400; }};
    EXPECT_EQ(statusOf(forged(tenDays, next)), "dataError");
    // A growth of 600 seconds is accepted.
    Forgery minutes{"some minutes", [](auto&, SaveRecord& r) { r.statistics.runningSeconds += 600; }};
    EXPECT_EQ(statusOf(forged(minutes, next)), "ok");
}

} // namespace
