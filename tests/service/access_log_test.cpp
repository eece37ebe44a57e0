// The service's log on standard error: one access line per request (time,
// address, mode, status, duration), one line per refusal and its reason,
// never a password or a request key, and no faster than a few lines a second
// from one address, nor than a few hundred in all: past those, like lines
// are folded into one with a count, across addresses when many send.
#include "account_fixture.h"
#include "service/access_log.h"
#include "stderr_capture.h"
#include "tests/data/loopback.h"

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace {

TEST_F(ServiceTest, EachRequestLeavesOneAccessLineAndNoSecret)
{
    const GameSide::Player ivy{"Ivy", "s3cr3t-pw", 0, 0, 1000, 200, 2};
    const std::string upload = GameSide::uploadBody(ivy);
    const std::string wrongKey = GameSide::requestKey("Ivy", "guess-pw");
    StderrCapture capture;
    std::string response;
    loopback::httpRequest(host_ + "/?do=tmService&mode=msg&lng=en", response);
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

// A line of the log read back: its address ("*" for many, "library:" for
// the library's), its text without the time and an access line's duration,
// and, folded, the requests it stands for and the addresses they came from.
struct Line {
    std::string address, text;
    bool folded = false;
    size_t count = 1, addresses = 1;
    bool more = false; // and from addresses past those the log tells apart
};

Line parsed(const std::string& text)
{
    Line line;
    size_t space = text.find(' ', 25);
    line.address = text.substr(25, space - 25);
    line.text = text.substr(space + 1);
    size_t open = line.text.rfind(" (x");
    if (open != std::string::npos && line.text.back() == ')') {
        // " (x12)", " (x12 from 9 addresses)", " (x12 from more than 9 addresses)"
        const std::string count = line.text.substr(open + 3, line.text.size() - open - 4);
        line.text.erase(open);
        line.folded = true;
        line.count = size_t(std::stoul(count));
        size_t from = count.find(" from ");
        if (from != std::string::npos)
            line.addresses = size_t(std::stoul(count.substr(count.find_first_of("0123456789", from))));
        line.more = count.find(" more than ") != std::string::npos;
    }
    size_t last = line.text.rfind(' ');
    if (last != std::string::npos && line.text.size() > last + 3 && line.text.ends_with("ms") &&
        std::isdigit(static_cast<unsigned char>(line.text[last + 1])))
        line.text.erase(last);
    return line;
}

std::vector<Line> parsedLines(const std::string& log)
{
    std::vector<Line> lines;
    for (const std::string& text : logLines(log))
        if (text.size() > 26)
            lines.push_back(parsed(text));
    return lines;
}

size_t requestsIn(const std::vector<Line>& lines, const std::function<bool(const Line&)>& kind)
{
    size_t requests = 0;
    for (const Line& line : lines)
        requests += kind(line) ? line.count : 0;
    return requests;
}

size_t requestsIn(const std::vector<Line>& lines)
{
    return requestsIn(lines, [](const Line&) { return true; });
}

// Whether the log comes to hold this many requests while the service runs:
// the folded lines of a second are written by the service's own thread once
// it sees the second has ended, however long the machine makes that take;
// false, failed by name, past the guard.
bool loggedWhileRunning(const StderrCapture& capture, size_t requests)
{
    return waitUntil(
        "the log to hold " + std::to_string(requests) + " requests",
        [&] { return requestsIn(parsedLines(capture.sofar())) >= requests; }, std::chrono::milliseconds(20));
}

// Sends the requests of each of many addresses (one connection each, from
// that address), eight addresses at a time; how many got no answer.
size_t unansweredFromMany(uint16_t port, size_t addresses,
                          const std::function<std::vector<std::string>(size_t)>& requestsOf)
{
    constexpr size_t kSenders = 8;
    std::atomic<size_t> unanswered{0};
    std::vector<std::thread> senders;
    for (size_t sender = 0; sender < kSenders; ++sender)
        senders.emplace_back([&, sender] {
            for (size_t i = sender; i < addresses; i += kSenders)
                for (const std::string& request : requestsOf(i))
                    unanswered += Loopback::exchange(oneOfMany(int(i)), port, request).empty();
        });
    for (std::thread& sender : senders)
        sender.join();
    return unanswered;
}

// The lines of one text: those written as they came, and the folded ones.
struct OfText {
    size_t plain = 0;
    std::vector<Line> folded;
};

OfText linesOf(const std::vector<Line>& lines, const std::string& text)
{
    OfText of;
    for (const Line& line : lines) {
        if (line.text == text && line.folded)
            of.folded.push_back(line);
        else
            of.plain += line.text == text;
    }
    return of;
}

// A thousand addresses, each with a few requests (fewer than one address may
// have written as they come), and some heads the library refuses with a line
// of its own, all within one second of the driven clock: the whole log stays
// within its lines of a second, every request is counted, and what is folded
// says from how many addresses, written when the second ends.
TEST_F(DrivenServiceTest, FloodFromManyAddressesIsFoldedAcrossThemWithinTheWholeLogsBound)
{
    constexpr size_t kAddresses = 1000;
    constexpr size_t kTooLarge = 30; // more than the library's lines of a second
    const std::string ranking = GameSide::post(host_, "do=tmService&mode=rank&from=first");
    const std::string tooLarge = "GET / HTTP/1.1\r\n" + std::string(5000, 'h') + "\r\n\r\n";
    StderrCapture capture;
    ASSERT_EQ(unansweredFromMany(port_, kAddresses, [&](size_t i) {
                  // A game too old: a refusal of a text of its own, then its answer.
                  const std::string key = GameSide::requestKey("Old", "pw", "0." + std::to_string(i));
                  std::vector<std::string> requests{GameSide::post(host_, "do=tmService&mode=get&key=" + key), ranking};
                  if (i < kTooLarge)
                      requests.push_back(tooLarge);
                  return requests;
              }),
              0u);
    struct Kind {
        const char* what;
        std::function<bool(const Line&)> is;
        size_t requests;
    } kinds[] = {
        {"too old, refused",
         [](const Line& l) { return l.text.starts_with("refused get: game version 0.") || l.text == "refused -: other reasons"; },
         kAddresses},
        {"too old, answered", [](const Line& l) { return l.text == "get 200 versionError"; }, kAddresses},
        {"ranking, refused", [](const Line& l) { return l.text == "refused rank: ranking place is not a number"; }, kAddresses},
        {"ranking, answered", [](const Line& l) { return l.text == "rank 200 dataError"; }, kAddresses},
        {"head too large, library", [](const Line& l) { return l.address == "library:"; }, kTooLarge},
        {"head too large, closed", [](const Line& l) { return l.text == "- - gone"; }, kTooLarge},
    };
    size_t everything = 0;
    for (const Kind& kind : kinds)
        everything += kind.requests;

    // The second ends: its folded lines are written, the service still running.
    clock_.advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(loggedWhileRunning(capture, everything));
    stop();
    const std::vector<Line> lines = parsedLines(capture.text());

    EXPECT_LE(lines.size(), AccessLog::kLogMostLinesPerSecond);
    size_t folded = 0;
    for (const Line& line : lines)
        folded += line.folded;
    EXPECT_LE(folded, AccessLog::kLogFoldedLinesPerSecond);
    for (const Kind& kind : kinds)
        EXPECT_EQ(requestsIn(lines, kind.is), kind.requests) << kind.what;
    EXPECT_EQ(requestsIn(lines), everything);
    // The like lines past the plain ones are one line, which names how many
    // addresses they came from: every address sent one of each.
    for (const char* text : {"rank 200 dataError", "refused rank: ranking place is not a number"}) {
        const OfText of = linesOf(lines, text);
        ASSERT_EQ(of.folded.size(), 1u) << text;
        EXPECT_EQ(of.folded[0].address, "*") << text;
        EXPECT_EQ(of.folded[0].addresses, kAddresses - of.plain) << text;
        EXPECT_FALSE(of.folded[0].more) << text;
    }
}

// More addresses in a second than the log tells apart: its count of them
// stops growing, their requests are still counted, and the folded lines say
// that they came from more addresses than those told apart.
TEST_F(DrivenServiceTest, MoreAddressesThanTheLogTellsApartAreCountedStill)
{
    constexpr size_t kAddresses = AccessLog::kAddressesPerSecond + 100;
    const std::string notTheGame = GameSide::post(host_, "do=tmService&mode=nothing");
    StderrCapture capture;
    ASSERT_EQ(unansweredFromMany(port_, kAddresses, [&](size_t) { return std::vector<std::string>{notTheGame}; }), 0u);
    clock_.advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(loggedWhileRunning(capture, 2 * kAddresses));
    stop();
    const std::vector<Line> lines = parsedLines(capture.text());

    EXPECT_LE(lines.size(), AccessLog::kLogMostLinesPerSecond);
    EXPECT_EQ(requestsIn(lines), 2 * kAddresses);
    // Each address told apart has one line of each text, written as it came or counted.
    for (const char* text : {"- 400 dataError", "refused -: not a request of the game"}) {
        const OfText of = linesOf(lines, text);
        ASSERT_EQ(of.folded.size(), 1u) << text;
        EXPECT_EQ(of.folded[0].count, kAddresses - of.plain) << text;
        EXPECT_EQ(of.folded[0].address, "*") << text;
        EXPECT_TRUE(of.folded[0].more) << text;
        EXPECT_EQ(of.folded[0].addresses, AccessLog::kAddressesPerSecond - of.plain) << text;
    }
}

} // namespace
