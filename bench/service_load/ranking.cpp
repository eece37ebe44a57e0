// ranking.cpp -- many ranked players in one transaction, and clients asking
// for ranking pages back to back.
#include "ranking.h"

#include "exchanges.h"
#include "service/player_store.h"
#include "tests/service/game_side.h"

#include <functional>
#include <random>
#include <sqlite3.h>

namespace Load {
namespace {

// Keeps run.clients requests in flight until run.length has passed and returns their count,
// failures and latencies. Pages are drawn from 0 to lastPage - 1; with lastPage 5, "from" is 1,
// 11, 21, 31 or 41.
RankingPart ask(uint16_t port, const RankingRun& run, uint32_t lastPage)
{
    RankingPart part;
    Exchanges loop(port);
    const std::string host = "127.0.0.1:" + std::to_string(port);
    // A fixed seed, so each run asks for the same sequence of pages.
    std::mt19937 random(7);
    auto start = Clock::now();
    auto end = start + run.length;
    // One client: each answer's callback starts that client's next request, so a client never has
    // more than one request open.
    std::function<void(uint32_t)> client = [&](uint32_t source) {
        if (Clock::now() >= end)
            return;
        uint32_t page = random() % lastPage;
        std::string body = "do=tmService&mode=rank&from=" + std::to_string(page * 10 + 1) +
                           (random() % 2 ? "&mini=true" : "");
        loop.start(source, GameSide::post(host, body), [&, source](const Exchanges::Result& result) {
            std::string status, payload;
            // An answer counts as good only if it was read in full and is neither of the two error
            // statuses.
            bool good = result.closed && GameSide::parseAnswer(result.response, status, payload) &&
                        status != "setError" && status != "dataError";
            ++part.requests;
            part.errors += !good;
            part.latency.add(result.ms);
            client(source);
        });
    };
    // Clients are spread over 64 loopback sources, starting at 127.0.0.2.
    for (size_t i = 0; i < run.clients; ++i)
        client(loopback(2 + uint32_t(i % 64)));
    // New requests stop at end; the 10 s past it lets the ones already under way finish.
    loop.run(end + std::chrono::seconds(10));
    part.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return part;
}

} // namespace

bool fillRanking(const std::string& path, size_t players, double& seconds)
{
    auto start = Clock::now();
    {
        // The service's store creates its tables, then is closed before the rows are written
        // directly.
        PlayerStore store; // the service's own tables
        if (!store.open(path))
            return false;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    // All rows go in one transaction, which is much faster than a commit per row.
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO players (nickname, nickname_key, salt, password_hash, hash_rounds,"
                                 " created, save_record, save_id, save_count, save_date, best_normal, best_mini,"
                                 " best_combo) VALUES (?1, ?1, x'', 'x', 0, '20260101000000', ?2, 1, 1,"
                                 " '20260101000000', ?3, ?4, ?5)",
                                 -1, &insert, nullptr) == SQLITE_OK;
    std::mt19937 random(11);
    for (size_t i = 0; ok && i < players; ++i) {
        GameSide::Player player;
        player.nickname = std::to_string(i);
        // Nicknames run "r0", "r1", ...; the nickname is bound to both nickname columns.
        player.nickname.insert(player.nickname.begin(), 'r');
        player.bestNormal = uint32_t(random() % 100000);
        player.bestMini = uint32_t(random() % 50000);
        player.bestCombo = uint32_t(1 + random() % 20);
        std::string record = GameSide::recordBytes(player);
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, player.nickname.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, record.data(), int(record.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, player.bestNormal);
        sqlite3_bind_int64(insert, 4, player.bestMini);
        sqlite3_bind_int64(insert, 5, player.bestCombo);
        // A failed insert ends the loop, and the COMMIT below is then skipped.
        ok = sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return ok;
}

RankingReport runRanking(uint16_t port, const RankingRun& run)
{
    RankingReport report;
    report.firstPages = ask(port, run, 5);
    // With 100000 players this is 10000 pages, so "from" reaches 99991.
    report.anyPage = ask(port, run, uint32_t(run.players / 10));
    return report;
}

} // namespace Load
