// The service's log on standard error: one access line per request (time,
// address, mode, status, duration), one line per refusal and its reason,
// never a password or a request key, and no faster than a few lines a second
// from one address: past those, like lines are folded into one with a count.
#include "engine/data/http_client.h"
#include "loopback_client.h"
#include "service/access_log.h"
#include "service_fixture.h"
#include "stderr_capture.h"

#include <map>
#include <vector>

namespace {

TEST_F(ServiceTest, EachRequestLeavesOneAccessLineAndNoSecret)
{
    const GameSide::Player ivy{"Ivy", "s3cr3t-pw", 0, 0, 1000, 200, 2};
    const std::string upload = GameSide::uploadBody(ivy);
    const std::string wrongKey = GameSide::requestKey("Ivy", "guess-pw");
    StderrCapture capture;
    std::string response;
    HttpClient::request(host_ + "/?do=tmService&mode=msg&lng=en", response, "", "", 1000);
    EXPECT_NE(statusOf("do=tmService&mode=rank&from=1"), "(unparsed)");
    EXPECT_EQ(statusOf(upload), "ok");
    EXPECT_EQ(statusOf("do=tmService&mode=get&key=" + wrongKey), "keyError");
    EXPECT_EQ(GameSide::exchange(host_, "GET /admin HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 404 ", 0), 0u);
    stop(); // every line is out once the service has stopped
    std::vector<std::string> lines = logLines(capture.text());

    struct Case {
        const char* part;
    } cases[] = {{" 127.0.0.1 msg 200 ok "}, {" 127.0.0.1 rank 200 ok "}, {" 127.0.0.1 set 200 ok "},
                 {" 127.0.0.1 get 200 keyError "}, {" 127.0.0.1 - 404 "}};
    for (const Case& c : cases)
        EXPECT_EQ(countContaining(lines, c.part), 1u) << c.part;
    for (const std::string& line : lines) {
        // "2026-01-31T12:34:56.789Z address ..." with a duration at the end of access lines.
        ASSERT_GE(line.size(), 25u) << line;
        EXPECT_EQ(line[10], 'T') << line;
        EXPECT_EQ(line[23], 'Z') << line;
        if (line.find(" refused ") == std::string::npos) {
            EXPECT_EQ(line.substr(line.size() - 2), "ms") << line;
        }
    }
    EXPECT_EQ(countContaining(lines, " 127.0.0.1 refused get: wrong password"), 1u);

    for (const std::string& secret : {std::string("s3cr3t-pw"), std::string("guess-pw"), wrongKey,
                                      wrongKey.substr(0, 16), upload.substr(27, 16)})
        EXPECT_EQ(countContaining(lines, secret), 0u) << secret;
}

// How many requests a line stands for: 1, or the count of a folded line, " (x12)" at its end.
size_t countOf(const std::string& line)
{
    size_t open = line.rfind(" (x");
    if (open == std::string::npos || line.back() != ')')
        return 1;
    return size_t(std::stoul(line.substr(open + 3, line.size() - open - 4)));
}

TEST_F(DrivenServiceTest, FloodFromOneAddressIsFoldedAndEveryRequestCounted)
{
    const std::string bad = "do=tmService&mode=get&key=abc";
    const std::string notANumber = "do=tmService&mode=rank&from=first";
    const std::string ranking = "do=tmService&mode=rank&from=1";
    constexpr size_t kRequests = 200;
    StderrCapture capture;
    // Two flooding addresses, each with refusals of many reasons (a nickname
    // in each) between its answered requests; all within one second of the
    // driven clock. A third address asks twice.
    for (size_t i = 0; i < kRequests; ++i) {
        const std::string bodies[] = {bad, notANumber, ranking,
                                      GameSide::downloadBody(" Nick" + std::to_string(i), "pw")};
        for (const char* source : {"127.0.0.2", "127.0.0.3"})
            ASSERT_NE(Loopback::exchange(source, port_, GameSide::post(host_, bodies[i % 4])), "") << i;
    }
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(Loopback::exchange("127.0.0.4", port_, GameSide::post(host_, ranking)), "");
    stop(); // the folded lines are written as the service stops
    std::vector<std::string> lines = logLines(capture.text());

    struct Tally {
        size_t lines = 0, bytes = 0, requests = 0, refusals = 0;
    };
    std::map<std::string, Tally> byAddress;
    for (const std::string& line : lines) {
        ASSERT_GE(line.size(), 26u) << line;
        std::string address = line.substr(25, line.find(' ', 25) - 25);
        Tally& tally = byAddress[address];
        ++tally.lines;
        tally.bytes += line.size() + 1;
        (line.find(" refused ") != std::string::npos ? tally.refusals : tally.requests) += countOf(line);
    }
    for (const char* flooder : {"127.0.0.2", "127.0.0.3"}) {
        const Tally& tally = byAddress[flooder];
        EXPECT_LE(tally.lines, AccessLog::kMostLinesPerSecond) << flooder;
        EXPECT_LE(tally.bytes, AccessLog::kMostLinesPerSecond * 160) << flooder;
        // Every request and every refusal is in a line or a count.
        EXPECT_EQ(tally.requests, kRequests) << flooder;
        EXPECT_EQ(tally.refusals, kRequests / 4 * 3) << flooder;
    }
    // A quiet address's lines are not folded with another's.
    EXPECT_EQ(byAddress["127.0.0.4"].lines, 2u);
    EXPECT_EQ(byAddress["127.0.0.4"].requests, 2u);
}

} // namespace
