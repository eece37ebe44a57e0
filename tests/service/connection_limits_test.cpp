// What peers can hold: connections that send nothing, or a byte now and
// then, are limited per address, cut at their deadlines, and at the limit of
// connections in all the oldest unfinished one makes room, so that other
// players are still answered at once.
#include "crowd.h"
#include "database_lock.h"
#include "loopback_client.h"
#include "service_fixture.h"
#include "service/access_log.h"
#include "service_program.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Connections = std::vector<std::unique_ptr<Loopback::Connection>>;

TEST_F(DrivenServiceTest, IdleConnectionsOfOneAddressDoNotShutOthersOut)
{
    // Two hundred idle connections from one address: it holds its sixteen,
    // the rest are closed at once, and players of other addresses are
    // answered while those sixteen stand, no deadline having passed.
    Connections idle;
    for (int i = 0; i < 200; ++i)
        idle.push_back(std::make_unique<Loopback::Connection>("127.0.0.9", port_, true));
    for (const char* player : {"127.0.0.2", "127.0.0.3", "127.0.0.2"}) {
        std::string answer = Loopback::exchange(player, port_, GameSide::post(host_, "do=tmService&mode=rank&from=1"));
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << player << ": " << answer;
    }
    size_t standing = 0;
    for (auto& connection : idle)
        standing += connection->quiet();
    EXPECT_EQ(standing, size_t(ServerLimits().connectionsPerAddress));
}

TEST_F(DrivenServiceTest, RequestDribbledAByteAtATimeIsCutAtItsTime)
{
    // A byte every tenth of a second does not put the deadline of the head off.
    Loopback::Connection slow("127.0.0.4", port_);
    ASSERT_TRUE(slow.open());
    const std::string request = GameSide::post(host_, "do=tmService&mode=rank&from=1");
    const auto headTime = ServerLimits().headTime;
    size_t sent = 0;
    ASSERT_TRUE(slow.send(request.substr(sent++, 1)));
    // Answered after it: the service has taken the connection in, and its first byte.
    ASSERT_NE(statusOf("do=tmService&mode=rank&from=1"), "(unparsed)");
    for (auto at = std::chrono::milliseconds(0); at < headTime - std::chrono::milliseconds(100);
         at += std::chrono::milliseconds(100)) {
        clock_.advance(std::chrono::milliseconds(100));
        ASSERT_TRUE(slow.send(request.substr(sent++, 1)));
    }
    EXPECT_TRUE(slow.quiet()) << "cut before its time";
    clock_.advance(std::chrono::milliseconds(200));
    EXPECT_TRUE(slow.send(request.substr(sent++, 1)));
    EXPECT_TRUE(slow.closedUnanswered());
    EXPECT_LT(sent, request.find("\r\n\r\n"));
    EXPECT_NE(statusOf("do=tmService&mode=rank&from=1"), "(unparsed)");
}

TEST_F(DrivenServiceTest, AtTheConnectionLimitTheOldestUnfinishedConnectionMakesRoom)
{
    // Forty idle connections from four addresses fill the room for connections;
    // the oldest is the only one of its address, from which the first player
    // comes, so that making room forgets the address the newcomer counts on.
    Connections idle;
    for (unsigned i = 0; i < kConnections; ++i) {
        const std::string address = i == 0 ? "127.0.0.20" : "127.0.0." + std::to_string(9 + (i - 1) / 16);
        idle.push_back(std::make_unique<Loopback::Connection>(address, port_, true));
    }
    // No deadline passes on the driven clock: only making room lets a player in.
    const std::string ranking = GameSide::post(host_, "do=tmService&mode=rank&from=1");
    auto answered = [&](const char* player) {
        std::string answer = Loopback::exchange(player, port_, ranking);
        return answer.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 ? "answered" : answer;
    };
    EXPECT_EQ(answered("127.0.0.20"), "answered");
    // The oldest made room; the others still stand.
    EXPECT_TRUE(idle[0]->closedUnanswered());
    for (size_t i = 1; i < idle.size(); ++i)
        EXPECT_TRUE(idle[i]->quiet()) << i;
    // And so on, one at a time (the second, if the first player's connection still counted).
    EXPECT_EQ(answered("127.0.0.3"), "answered");
    for (size_t i = 2; i < idle.size(); ++i)
        EXPECT_TRUE(idle[i]->quiet()) << i;
}

TEST_F(DrivenServiceTest, UnfinishedRequestsAreCutAtTheirDeadlines)
{
    const std::string request = GameSide::post(host_, "do=tmService&mode=rank&from=1");
    const size_t head = request.find("\r\n\r\n") + 4;
    Loopback::Connection silent("127.0.0.4", port_), halfHead("127.0.0.5", port_), halfBody("127.0.0.6", port_);
    ASSERT_TRUE(halfHead.send(request.substr(0, 20)));
    ASSERT_TRUE(halfBody.send(request.substr(0, head + 5)));

    struct Step {
        std::chrono::milliseconds at; // since the connections, on the driven clock
        Loopback::Connection* cut;    // the one whose deadline has passed
        std::vector<Loopback::Connection*> standing;
    } steps[] = {
        // A whole request answered first: the service has taken the others in, in their order.
        {std::chrono::milliseconds(0), nullptr, {&silent, &halfHead, &halfBody}},
        {std::chrono::milliseconds(1900), nullptr, {&silent, &halfHead, &halfBody}},
        {std::chrono::milliseconds(2100), &silent, {&halfHead, &halfBody}},
        {std::chrono::milliseconds(4100), &halfHead, {&halfBody}},
        {std::chrono::milliseconds(10100), &halfBody, {}},
    };
    std::chrono::milliseconds now{0};
    for (const Step& step : steps) {
        clock_.advance(step.at - now);
        now = step.at;
        if (step.cut != nullptr) {
            EXPECT_TRUE(step.cut->closedUnanswered()) << step.at.count() << " ms";
        }
        // Whole requests are answered meanwhile.
        EXPECT_EQ(Loopback::exchange("127.0.0.2", port_, request).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
        for (Loopback::Connection* standing : step.standing)
            EXPECT_TRUE(standing->quiet()) << step.at.count() << " ms";
    }
}

TEST_F(DrivenServiceTest, AtTheConnectionLimitAWaitingRequestOfTheBusiestAddressMakesRoom)
{
    // Every place taken by a whole request -- sign-ups that end their
    // sending side, held up by another program's write on the database --
    // from three addresses, sixteen of them from the busiest.
    DatabaseLock lock(dir_.file("service.db"));
    ASSERT_TRUE(lock.held());
    const uint64_t readBefore = requestsRead();
    Crowd flood(port_);
    for (unsigned i = 0; i < kConnections; ++i) {
        GameSide::Player player{"room" + std::to_string(i), "pw", 0, 0, 1000, 10, 2};
        flood.send("127.0.0." + std::to_string(11 + i / 16), GameSide::post(host_, GameSide::uploadBody(player)), true);
    }
    // Their requests are in before the player comes.
    ASSERT_TRUE(waitForRequests(readBefore + kConnections));
    std::string answer = Loopback::exchange("127.0.0.2", port_, GameSide::post(host_, "do=tmService&mode=rank&from=1"));
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    lock.release();
    ASSERT_TRUE(flood.readAll());
    // What made room was answered "try again later", its work not done;
    // every other sign-up went through, its "ok" whole.
    stop();
    PlayerStore store;
    ASSERT_TRUE(store.open(dir_.file("service.db")));
    size_t stored = 0;
    for (unsigned i = 0; i < kConnections; ++i) {
        PlayerRow row;
        bool kept = store.find(PlayerStore::nicknameKey("room" + std::to_string(i)), row) == PlayerStore::Lookup::Found;
        stored += kept;
        EXPECT_EQ(kept, GameSide::statusIn(flood.answer(i)) == "ok") << i << ": " << flood.bytes(i);
    }
    EXPECT_GT(stored, size_t(kConnections / 2));
}

// Out of descriptors, the service cannot take the connections waiting: it
// says so a few times a second at most, rests its listener rather than spin
// on it, and takes them again once descriptors are free.
TEST(ServiceProgramTest, OutOfDescriptorsTheLogStaysShortAndTheServiceComesBack)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string log = dir.file("service.log");
    {
        ServiceProgram service(TM_SERVICE_PROGRAM, dir.file("service.db"), log, 48);
        ASSERT_NE(service.port(), 0);
        auto linesSaying = [&log](const char* part) {
            const std::string text = TempDir::read(log);
            size_t lines = 0;
            for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
                ++lines;
            return lines;
        };
        const auto began = std::chrono::steady_clock::now();
        Connections idle;
        for (int i = 0; i < 60; ++i)
            idle.push_back(std::make_unique<Loopback::Connection>("127.0.0." + std::to_string(10 + i / 15),
                                                                  service.port(), true));
        // The descriptors have run out once the log says so; then a second
        // more in which the service keeps failing to take the rest.
        ASSERT_TRUE(waitUntil(
            "the log to say the service cannot accept", [&] { return linesSaying("cannot accept") > 0; },
            std::chrono::milliseconds(10)));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const size_t lines = linesSaying("cannot accept");
        // The library's lines of a second and their folded line, for each
        // second begun since the connections came, whatever the machine's speed.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
        EXPECT_LE(lines, (AccessLog::kLibraryLinesPerSecond + 1) * size_t(seconds + 1));
        idle.clear();
        // Taken again once descriptors are free: the exchange waits for them, up to the guard.
        const std::string ranking = GameSide::post(service.host(), "do=tmService&mode=rank&from=1");
        std::string answer = Loopback::exchange("127.0.0.30", service.port(), ranking);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    }
}

} // namespace
