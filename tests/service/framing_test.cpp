// Whatever the framing of a request -- its sending side ended at once or
// while it waits its turn, HTTP/1.0, kept alive, pipelined behind another --
// a request whose work is done gets its whole answer, or its work is not
// done: a save is stored only when its "ok" reaches a client that reads.
#include "crowd.h"
#include "database_lock.h"
#include "service_fixture.h"

#include <vector>

namespace {

enum class End { Never, AtOnce, WhileWaiting }; // when the client ends its sending side

struct Framing {
    const char* name;
    bool http10;    // the request line says HTTP/1.0
    bool keepAlive; // no "Connection: close"
    bool pipelined; // the next save follows on the same connection at once
    End end;
    int count;      // first uploads of this framing, three from each address
};

std::string framed(const Framing& f, const std::string& host, const std::string& body)
{
    std::string request = GameSide::post(host, body);
    if (f.http10)
        request.replace(request.find("HTTP/1.1"), 8, "HTTP/1.0");
    if (f.keepAlive)
        request.erase(request.find("Connection: close\r\n"), 19);
    return request;
}

TEST_F(ServiceTest, WorkDoneIsAnsweredWholeWhateverTheFraming)
{
    const Framing framings[] = {
        {"ended at once", false, false, false, End::AtOnce, 32},
        {"ended while waiting", false, false, false, End::WhileWaiting, 16},
        {"HTTP/1.0", true, false, false, End::Never, 16},
        {"HTTP/1.0, ended at once", true, false, false, End::AtOnce, 16},
        {"HTTP/1.0, ended while waiting", true, false, false, End::WhileWaiting, 16},
        {"kept alive", false, true, false, End::Never, 16},
        {"pipelined", false, true, true, End::Never, 16},
        {"pipelined, ended at once", false, true, true, End::AtOnce, 16},
    };
    // The writes wait for another program's while the requests come in, so
    // that most of them wait their turn.
    DatabaseLock lock(dir_.file("service.db"));
    ASSERT_TRUE(lock.held());
    const uint64_t readBefore = requestsRead();
    Crowd crowd(port_);
    std::vector<std::string> nicknames;
    std::vector<const Framing*> framingOf;
    for (const Framing& f : framings)
        for (int i = 0; i < f.count; ++i) {
            const size_t n = size_t(&f - framings);
            GameSide::Player player{"f" + std::to_string(n) + "p" + std::to_string(i), "pw", 0, 0, 1000, 10, 2};
            std::string request = framed(f, host_, GameSide::uploadBody(player));
            if (f.pipelined) {
                GameSide::Player next = player;
                next.saveId = 1;
                next.bestNormal = 2000;
                request += framed(f, host_, GameSide::uploadBody(next));
            }
            crowd.send("127." + std::to_string(10 + n) + ".0." + std::to_string(10 + i / 3), request,
                       f.end == End::AtOnce);
            nicknames.push_back(player.nickname);
            framingOf.push_back(&f);
        }
    // Every connection's first request is in (a pipelined one's second is
    // read once the first is answered).
    ASSERT_TRUE(waitForRequests(readBefore + crowd.size()));
    for (size_t i = 0; i < crowd.size(); ++i)
        if (framingOf[i]->end == End::WhileWaiting)
            crowd.halfClose(i);
    lock.release();
    ASSERT_TRUE(crowd.readAll());
    stop(); // every piece of work is done or dropped

    PlayerStore store;
    ASSERT_TRUE(store.open(dir_.file("service.db")));
    std::vector<int> failures(std::size(framings));
    size_t acknowledgedInAll = 0;
    for (size_t i = 0; i < crowd.size(); ++i) {
        PlayerRow row;
        uint32_t stored =
            store.find(PlayerStore::nicknameKey(nicknames[i]), row) == PlayerStore::Lookup::Found ? row.saveId : 0;
        // The saves acknowledged with a whole "ok", in the order sent: the first is save 1, the next save 2.
        uint32_t acknowledged = 0;
        for (const std::string& answer : Answers::whole(crowd.bytes(i)))
            acknowledged += GameSide::statusIn(answer) == "ok";
        acknowledgedInAll += acknowledged;
        failures[size_t(framingOf[i] - framings)] += stored != acknowledged;
        EXPECT_EQ(stored, acknowledged) << framingOf[i]->name << " " << nicknames[i] << ": " << crowd.bytes(i);
    }
    for (const Framing& f : framings)
        EXPECT_EQ(failures[size_t(&f - framings)], 0) << f.name;
    EXPECT_GT(acknowledgedInAll, crowd.size() / 2) << "most saves went through";
}

TEST_F(ServiceTest, RankingPagesOfClientsThatEndedTheirSideAreAnsweredWhole)
{
    // The library once dropped about one in six of these answers, the page
    // read, when the client's end of sending reached it before the answer.
    constexpr int kPages = 128;
    Crowd crowd(port_);
    for (int i = 0; i < kPages; ++i)
        crowd.send("127.0.9." + std::to_string(10 + i), GameSide::post(host_, "do=tmService&mode=rank&from=1"), true);
    ASSERT_TRUE(crowd.readAll());
    size_t whole = 0;
    for (size_t i = 0; i < crowd.size(); ++i)
        whole += crowd.answer(i).rfind("HTTP/1.1 200 OK\r\n", 0) == 0;
    EXPECT_EQ(whole, size_t(kPages));
}

} // namespace
