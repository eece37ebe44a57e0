// What one peer can hold: connections that send nothing, or a byte now and
// then, are limited per address and cut at the request time, so that other
// players are still answered at once.
#include "loopback_client.h"
#include "service_fixture.h"

#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int elapsedMs(Clock::time_point since)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST_F(ServiceTest, IdleConnectionsOfOneAddressDoNotShutOthersOut)
{
    auto attack = Clock::now();
    std::vector<std::unique_ptr<Loopback::Connection>> idle;
    for (int i = 0; i < 200; ++i)
        idle.push_back(std::make_unique<Loopback::Connection>("127.0.0.9", port_, true));
    for (const char* player : {"127.0.0.2", "127.0.0.3", "127.0.0.2"}) {
        auto start = Clock::now();
        std::string answer =
            Loopback::exchange(player, port_, GameSide::post(host_, "do=tmService&mode=rank&from=1"), 3000);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << player << ": " << answer;
        EXPECT_LT(elapsedMs(start), 500) << player;
    }
    // Answered while the idle connections still stand, well within the request time.
    EXPECT_LT(elapsedMs(attack), int(kRequestTime.count()) / 2);
}

TEST_F(ServiceTest, RequestDribbledAByteAtATimeIsCutAtItsTime)
{
    Loopback::Connection slow("127.0.0.4", port_);
    ASSERT_TRUE(slow.open());
    const std::string request = GameSide::post(host_, "do=tmService&mode=rank&from=1");
    auto start = Clock::now();
    size_t sent = 0;
    while (sent < request.size() && slow.send(request.substr(sent, 1))) {
        ++sent;
        slow.readAll(100);
        if (slow.closedByPeer())
            break;
    }
    // Cut within the request time (a second here) and a little more, long before the whole request.
    EXPECT_TRUE(slow.closedByPeer());
    EXPECT_LT(elapsedMs(start), int(kRequestTime.count()) + 1000);
    EXPECT_LT(sent, request.size());
    EXPECT_NE(statusOf("do=tmService&mode=rank&from=1"), "(unparsed)");
}

} // namespace
