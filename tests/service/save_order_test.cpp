// Which upload wins: a save numbered above the stored one, or numbered as it
// and played on from it, is taken, so a late or replayed upload cannot roll a
// player back, nor a lost answer stop the next upload; and a new player's
// nickname and first save are stored together or not at all.
#include "loopback_client.h"
#include "service_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

const GameSide::Player kEve{"Eve", "apple", 0, 0, 3000, 900, 4};

// The record a download gives back; empty when the answer is not "ok".
std::string downloadedRecord(const std::string& host, const std::string& nickname, const std::string& password,
                             std::string& status)
{
    std::string payload;
    std::string answer = GameSide::exchange(host, GameSide::post(host, GameSide::downloadBody(nickname, password)));
    if (!GameSide::parseAnswer(answer, status, payload) || status != "ok")
        return "";
    std::string record;
    Cipher::decrypt(GameSide::fromUrlSafe(payload.substr(16, payload.size() - 18)), GameSide::key(), record);
    return record;
}

// Runs SQL on the service's database through a connection of its own.
bool runSql(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Every write that would store a save fails, as on a full disk; the claim of
// a nickname alone still goes through.
const char* const kSavesFail =
    "CREATE TRIGGER saves_fail_update BEFORE UPDATE ON players WHEN NEW.save_record IS NOT NULL"
    " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
    "CREATE TRIGGER saves_fail_insert BEFORE INSERT ON players WHEN NEW.save_record IS NOT NULL"
    " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
const char* const kSavesWork = "DROP TRIGGER saves_fail_update; DROP TRIGGER saves_fail_insert;";

TEST_F(ServiceTest, OnlyASaveNumberedAboveTheStoredOneIsTaken)
{
    GameSide::Player first = kEve, second = kEve, third = kEve;
    second.saveId = 1;
    second.bestNormal = 4000;
    third.saveId = 2;
    third.bestNormal = 5000;
    std::string firstBody = GameSide::uploadBody(first), secondBody = GameSide::uploadBody(second);
    ASSERT_EQ(statusOf(firstBody), "ok");
    ASSERT_EQ(statusOf(secondBody), "ok");

    struct Case {
        const char* what;
        std::string body;
    } refused[] = {
        {"the first upload replayed byte for byte", firstBody},
        {"an older save sent afresh", GameSide::uploadBody(first)},
    };
    for (const Case& c : refused)
        EXPECT_EQ(statusOf(c.body), "dataError") << c.what;
    // The last upload again (its answer may have been lost): answered as it was.
    EXPECT_EQ(statusOf(secondBody), "ok");

    // The second save is still the one on line, and the numbering goes on from it.
    std::string status;
    EXPECT_EQ(downloadedRecord(host_, "Eve", "apple", status), GameSide::recordBytes(second)) << status;
    EXPECT_EQ(statusOf(GameSide::uploadBody(third)), "ok");
    EXPECT_EQ(downloadedRecord(host_, "Eve", "apple", status), GameSide::recordBytes(third)) << status;
}

// Enters the player's score in a table as the game does: above every lower
// entry, below those it ties with, the last entry pushed out.
void enter(SaveRecord& r, bool mini, uint32_t score)
{
    auto entry = [&](int i) -> HighScoreEntry& { return mini ? r.tables[i].mini : r.tables[i].normal; };
    for (int i = 0; i < 10; ++i) {
        if (entry(i).score >= score)
            continue;
        for (int j = 9; j > i; --j)
            entry(j) = entry(j - 1);
        entry(i) = HighScoreEntry{};
        std::strcpy(entry(i).name, r.state.nickname);
        entry(i).origin = 'U';
        entry(i).score = score;
        uint32_t& best = mini ? r.state.bestMini : r.state.bestNormal;
        best = std::max(best, score);
        return;
    }
}

// The game numbers its saves on only once told "ok": after an upload that
// was stored but whose answer was lost, its next upload carries the stored
// number. That one is taken when it is played on from the stored save; one
// that would take the player back is not, nor one of a second copy of the
// game that played on from the save before, whose tables lack the entries
// the stored save has made.
TEST_F(ServiceTest, ASaveNumberedAsTheStoredOneIsTakenOnlyWhenPlayedOnFromIt)
{
    using Change = std::function<void(SaveRecord&)>;
    const Change playedOn = [](SaveRecord& r) {
        r.statistics.runningSeconds += 60;
        r.statistics.normalPlaySeconds += 50;
        r.statistics.lines += 10;
        r.statistics.normalBlocks[2] += 25;
    };
    // The save before the stored one, as a second copy of the game holds it.
    const Change theSaveBefore = [](SaveRecord& r) {
        const SaveRecord fresh = GameSide::record(kEve);
        std::copy(std::begin(fresh.tables), std::end(fresh.tables), std::begin(r.tables));
    };
    const struct Case {
        const char* what;
        Change change;
        const char* status;
    } cases[] = {
        {"the stored save again", [](SaveRecord&) {}, "ok"},
        {"played on", playedOn, "ok"},
        {"played on and a challenge done", [&](SaveRecord& r) { playedOn(r), r.statistics.challengeFlags[0] = 1; },
         "ok"},
        {"no running time since", [](SaveRecord& r) { r.state.pieceX += 1; }, "dataError"},
        {"running time back", [](SaveRecord& r) { r.statistics.runningSeconds -= 60; }, "dataError"},
        {"fewer rows", [&](SaveRecord& r) { playedOn(r), r.statistics.lines -= 11; }, "dataError"},
        {"fewer pieces of one kind", [&](SaveRecord& r) { playedOn(r), r.statistics.miniBlocks[6] -= 1; },
         "dataError"},
        {"a lower best score", [&](SaveRecord& r) { playedOn(r), r.state.bestNormal -= 1; }, "dataError"},
        {"a done challenge undone", [&](SaveRecord& r) { playedOn(r), r.statistics.challengeFlags[4] = 0; },
         "dataError"},
        {"an unlocked feature locked", [&](SaveRecord& r) { playedOn(r), r.statistics.featureFlags[1] = 0; },
         "dataError"},
        {"ten days played on in a moment", [](SaveRecord& r) { r.statistics.runningSeconds += 10 * 86400; },
         "dataError"},
        // The stored save's entries: 17,500 third of the normal table, 9,500
        // second of the mini one.
        {"played on, a score entered above each stored entry",
         [&](SaveRecord& r) { playedOn(r), enter(r, false, 19000), enter(r, true, 9800); }, "ok"},
        {"played on, a score entered below each",
         [&](SaveRecord& r) { playedOn(r), enter(r, false, 15000), enter(r, true, 9500); }, "ok"},
        {"played on, the stored entries pushed out by eight higher scores", [&](SaveRecord& r) {
             playedOn(r);
             for (int i = 0; i < 8; ++i)
                 enter(r, false, 21000 + 100 * uint32_t(i)), enter(r, true, 11000);
         }, "ok"},
        {"a second copy's, played on from the save before, with an entry of its own",
         [&](SaveRecord& r) { playedOn(r), theSaveBefore(r), enter(r, false, 17000), enter(r, true, 9000); },
         "dataError"},
        {"the normal entry lower", [&](SaveRecord& r) { playedOn(r), r.tables[2].normal.score = 17000; },
         "dataError"},
        {"the mini table as it was before", [&](SaveRecord& r) {
             playedOn(r);
             const SaveRecord fresh = GameSide::record(kEve);
             for (int i = 0; i < 10; ++i)
                 r.tables[i].mini = fresh.tables[i].mini;
         }, "dataError"},
        {"an entry pushed out by a lower one", [&](SaveRecord& r) {
             playedOn(r);
             for (int i = 0; i < 8; ++i)
                 enter(r, false, 25000);
             r.tables[9].normal.score = 17000;  // where the default 18,000 stood
             r.tables[9].normal.origin = 'U';
         }, "dataError"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameSide::Player player = kEve;
        player.nickname = "Eve" + std::to_string(++n);
        SaveRecord stored = GameSide::record(player);
        stored.statistics.normalBlocks[2] = stored.statistics.miniBlocks[6] = 40;
        stored.statistics.challengeFlags[4] = stored.statistics.featureFlags[1] = 1;
        enter(stored, false, 17500);
        enter(stored, true, 9500);
        player.bestNormal = stored.state.bestNormal;
        player.bestMini = stored.state.bestMini;
        ASSERT_EQ(statusOf(GameSide::uploadBody(player, stored)), "ok");
        SaveRecord next = stored; // the game's number stays: the answer was lost
        c.change(next);
        player.score = next.state.score;
        player.bestNormal = next.state.bestNormal;
        player.bestMini = next.state.bestMini;
        EXPECT_EQ(statusOf(GameSide::uploadBody(player, next)), c.status);
        std::string status;
        const SaveRecord& online = std::string(c.status) == "ok" ? next : stored;
        EXPECT_TRUE(downloadedRecord(host_, player.nickname, player.password, status) == GameSide::bytesOf(online))
            << "the save on line is not the one it should be; " << status;
    }
}

TEST_F(ServiceTest, FailedFirstSaveLeavesTheNicknameFree)
{
    GameSide::Player old = kEve;
    old.nickname = "Oldtimer";
    ASSERT_EQ(statusOf(GameSide::uploadBody(old)), "ok");
    ASSERT_TRUE(runSql(dir_.file("service.db"), kSavesFail));

    GameSide::Player dave = kEve, next = old;
    dave.nickname = "Dave";
    next.saveId = 1;
    next.bestNormal = 9000;
    EXPECT_EQ(statusOf(GameSide::uploadBody(dave)), "setError");
    EXPECT_EQ(statusOf(GameSide::uploadBody(next)), "setError");

    // Nothing of the failed uploads stayed: Dave is free for anyone, the
    // old player keeps the save before.
    ASSERT_TRUE(runSql(dir_.file("service.db"), kSavesWork));
    EXPECT_EQ(statusOf(GameSide::downloadBody("Dave", "someone else")), "empty");
    std::string status;
    EXPECT_EQ(downloadedRecord(host_, "Oldtimer", "apple", status), GameSide::recordBytes(old)) << status;
    EXPECT_EQ(statusOf(GameSide::uploadBody(next)), "ok");
}

TEST_F(ServiceTest, UploadLeftBeforeItsTurnIsNotStored)
{
    // New players' first downloads keep the workers busy hashing passwords...
    std::vector<std::unique_ptr<Loopback::Connection>> busy;
    for (int i = 0; i < 24; ++i) {
        busy.push_back(std::make_unique<Loopback::Connection>("127.0.0." + std::to_string(2 + i % 4), port_));
        ASSERT_TRUE(busy.back()->send(GameSide::post(host_, GameSide::downloadBody("busy" + std::to_string(i), "pw"))));
    }
    // ... while a player sends a first upload and leaves at once, as with Back.
    GameSide::Player ghost = kEve;
    ghost.nickname = "Ghost";
    {
        Loopback::Connection leaving("127.0.0.7", port_);
        ASSERT_TRUE(leaving.send(GameSide::post(host_, GameSide::uploadBody(ghost))));
    }
    for (auto& connection : busy)
        EXPECT_NE(connection->readAll(), "");
    // Nothing was stored for it: the nickname is still free.
    EXPECT_EQ(statusOf(GameSide::downloadBody("Ghost", "someone else")), "empty");
}

} // namespace
