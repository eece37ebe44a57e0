// The service's log on standard error: one access line per request (time,
// address, mode, status, duration), one line per refusal and its reason, and
// never a password or a request key.
#include "engine/data/http_client.h"
#include "service_fixture.h"
#include "stderr_capture.h"

#include <sstream>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

size_t countContaining(const std::vector<std::string>& lines, const std::string& part)
{
    size_t n = 0;
    for (const std::string& line : lines)
        n += line.find(part) != std::string::npos;
    return n;
}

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
    std::vector<std::string> lines = linesOf(capture.text());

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

} // namespace
