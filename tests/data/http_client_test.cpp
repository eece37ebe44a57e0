// HttpClient: URL splitting and answer helpers as tables, and requests against
// a real loopback server running on a thread of its own.
#include "engine/data/http_client.h"
#include "engine/platform/clock.h"
#include "loopback.h"
#include "tests/misbehaving_server.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Serves one connection: collects the request until it holds requestBytes,
// sends the reply and closes unless told to keep the connection open.
class OneShotServer {
public:
    OneShotServer(std::string reply, size_t requestBytes, bool closeAfterReply)
        : reply_(std::move(reply)), requestBytes_(requestBytes), close_(closeAfterReply)
    {
        EXPECT_TRUE(server_.listen(0, true));
        thread_ = std::thread([this] { run(); });
    }
    ~OneShotServer()
    {
        stop_ = true;
        thread_.join();
    }
    std::string url(const std::string& path) const
    {
        return "http://" + loopback::address(server_) + path;
    }
    std::string request()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return request_;
    }

private:
    void run()
    {
        // Serves until the test ends it, however long the test takes.
        bool replied = false;
        std::string data;
        while (!stop_) {
            if (server_.poll(&data) == 1) {
                std::lock_guard<std::mutex> lock(mutex_);
                request_ += data;
            }
            if (!replied && request().size() >= requestBytes_) {
                replied = true;
                server_.sendTo(reply_, 1);
                if (close_)
                    server_.closeClient(1);
            }
        }
    }

    TcpServer server_;
    std::string reply_;
    size_t requestBytes_;
    bool close_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};

const char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

TEST(HttpSplitUrl, Table)
{
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        const char* path;
        int port;
    };
    const Case cases[] = {
        {"example.net", true, "example.net", "/", 80},
        {"http://example.net/a/b?c=d", true, "example.net", "/a/b?c=d", 80},
        {"xx http://h:8080/p", true, "h", "/p", 8080},
        {"h:65534/", true, "h", "/", 65534},
        {"h:65535/", false, "", "", 0},
        {"h:0", false, "", "", 0},
        {"h:12ab/x", true, "h", "/x", 12},
        {"http:///path", false, "", "", 0},
        {"http://h\r\nX-Evil: 1/p", false, "", "", 0},
        {"h\n:81", false, "", "", 0},
    };
    for (const Case& c : cases) {
        std::string host = "?", path = "?";
        int port = -1;
        EXPECT_EQ(HttpClient::splitUrl(c.url, host, path, port), c.ok) << c.url;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
}

TEST(HttpHeaderValue, Table)
{
    const std::string header = "HTTP/1.1 200 OK\r\nServer: x\r\nContent-Length: 12\r\nX-Empty: ";
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK", ""}, {"Server", "x"}, {"Content-Length", "12"},
        {"content-length", ""},  {"X-Empty", ""}, {"Length", ""},
    };
    for (const Case& c : cases) {
        std::string value = "old";
        HttpClient::headerValue(header, c.name, value);
        EXPECT_EQ(value, c.value) << c.name;
    }
    std::string first = "old";
    HttpClient::headerValue("Server: first\r\nA: b", "Server", first);
    EXPECT_EQ(first, "first");
    std::string untouched = "old";
    HttpClient::headerValue("", "Server", untouched);
    HttpClient::headerValue(header, "", untouched);
    EXPECT_EQ(untouched, "old");
}

TEST(HttpSplitResponse, SplitsAtTheFirstBlankLine)
{
    std::string header = "?", body = "?";
    HttpClient::splitResponse("A: b\r\n\r\nbody\r\n\r\nmore", header, body);
    EXPECT_EQ(header, "A: b");
    EXPECT_EQ(body, "body\r\n\r\nmore");
    HttpClient::splitResponse("A: b\r\nno blank line", header, body);
    EXPECT_EQ(header, "");
    EXPECT_EQ(body, "");
}

// An answer is whole when all its framing announces is there; the close of
// the server ends only a body that nothing else delimits.
TEST(HttpReadResponse, WholeOnlyAsItsFramingSays)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    struct Case {
        std::string response;
        bool closed;
        bool whole;
        int status;
        const char* body;
    } cases[] = {
        {kAnswer, false, true, 200, "hello"},
        {std::string(kAnswer) + "extra", true, true, 200, "hello"},
        {ok + "Content-Length: 9\r\n\r\nhello", true, false, 0, ""},
        {ok + "content-LENGTH:  5 \r\n\r\nhello", false, true, 200, "hello"},
        {ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!", true, false, 0, ""},
        {ok + "Content-Length: 5x\r\n\r\nhello", true, false, 0, ""},
        {ok + "Content-Length: 0\r\n\r\n", false, true, 200, ""},
        {chunked + "3\r\nhel\r\n2;x=y\r\nlo\r\n0\r\n\r\n", false, true, 200, "hello"},
        {chunked + "3\r\nhel\r\n2\r\nlo\r\n0\r\nX-Sum: 1\r\n\r\n", false, true, 200, "hello"},
        {chunked + "3\r\nhel\r\n2\r\nlo\r\n", true, false, 0, ""},
        {chunked + "3\r\nhel\r\n2\r\nlo\r\n0\r\n", true, false, 0, ""},
        {chunked + "5\r\nhel", true, false, 0, ""},
        {chunked + "5\r\nhello!!\r\n0\r\n\r\n", true, false, 0, ""},
        {chunked + "ffffffffffffffffff\r\nhello\r\n", true, false, 0, ""},
        {ok + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", false, true,
         200, "hello"},
        {"HTTP/1.0 200 OK\r\n\r\nhello", true, true, 200, "hello"},
        {"HTTP/1.0 200 OK\r\n\r\nhello", false, false, 0, ""},
        {"HTTP/1.1 503 Busy\r\nContent-Length: 2\r\n\r\nno", false, true, 503, "no"},
        {ok + "Content-Length: 0\r\n", true, false, 0, ""},
        {"HTTP/1.1 20 OK\r\n\r\n", true, false, 0, ""},
        {"<html>hello</html>\r\n\r\n", true, false, 0, ""},
        {"", true, false, 0, ""},
    };
    for (const Case& c : cases) {
        int status = -1;
        std::string body = "old";
        EXPECT_EQ(HttpClient::readResponse(c.response, c.closed, status, body), c.whole) << c.response;
        EXPECT_EQ(status, c.status) << c.response;
        EXPECT_EQ(body, c.body) << c.response;
    }
}

TEST(HttpRequest, GetHeadBytesAndWholeAnswer)
{
    const std::string head = "GET /x?y=1 HTTP/1.1\r\nConnection: close\r\nHost: 127.0.0.1\r\n"
                             "X-Extra: 1\r\n\r\n";
    OneShotServer server(kAnswer, head.size(), true);
    std::string response;
    EXPECT_TRUE(loopback::httpRequest(server.url("/x?y=1"), response, "X-Extra: 1\r\n"));
    EXPECT_EQ(response, kAnswer);
    EXPECT_EQ(server.request(), head);
}

TEST(HttpRequest, PostHeadBytes)
{
    const std::string body = "do=tmService&mode=rank&from"; // 27 bytes
    const std::string head = "POST / HTTP/1.1\r\nConnection: close\r\nHost: 127.0.0.1\r\n"
                             "Content-type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: 27\r\n\r\n";
    OneShotServer server(kAnswer, head.size() + body.size(), true);
    std::string response;
    EXPECT_TRUE(loopback::httpRequest(server.url(""), response, "", body));
    EXPECT_EQ(response, kAnswer);
    EXPECT_EQ(server.request(), head + body);
}

// The time-out runs on the engine's tick count, driven here: one tick short of
// it the request goes on, at it the client hangs up, whatever the machine's
// load, and does not report what arrived as an answer the server ended.
TEST(HttpRequest, ServerThatNeverClosesEndsAtTheTimeOut)
{
    TcpServer server;
    ASSERT_TRUE(server.listen(0, true));
    Platform::driveClock(true);
    Platform::setDrivenClock(0, 0);
    const std::string url = "http://" + loopback::address(server) + "/";
    std::string response;
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread client([&] {
        ok = HttpClient::request(url, response, "", "", 1000);
        done = true;
    });
    // Once the whole request has arrived the client is in its reading loop.
    // (A failed wait goes on, so that the clock ends the client below.)
    std::string request, data;
    loopback::acceptInto(server, 1);
    const auto requestEnd = waitGuardEnd();
    while (request.find("\r\n\r\n") == std::string::npos &&
           !waitGuardPassed(requestEnd, "the client's whole request")) {
        if (server.poll(&data) == 1)
            request += data;
    }
    const std::string status = "HTTP/1.1 200 OK\r\n";
    EXPECT_TRUE(server.sendTo(status, 1));
    // About a second of real time, far more than the client needs to note the
    // clock after its send and to read the status line.
    for (int i = 0; i < 60; ++i)
        server.poll(&data);

    Platform::advanceDrivenClock(999 * 1000);
    // Were the time-out early, the client would hang up now.
    for (int i = 0; i < 30; ++i)
        server.poll(&data);
    EXPECT_TRUE(server.isClientConnected(1));
    EXPECT_FALSE(done);

    Platform::advanceDrivenClock(1000);
    const auto doneEnd = waitGuardEnd();
    while (!done && !waitGuardPassed(doneEnd, "the client to hang up at its time-out"))
        server.poll(&data);
    Platform::advanceDrivenClock(3600 * 1000000LL); // whatever went wrong, the client ends
    client.join();
    Platform::driveClock(false);
    EXPECT_FALSE(ok) << "an answer the time-out ended may be only part of one";
    EXPECT_EQ(response, status);
}

// The body in chunks of at most 1000 bytes, then the last chunk.
std::string inChunks(const std::string& body)
{
    std::string text;
    for (size_t at = 0; at < body.size(); at += 1000) {
        const std::string chunk = body.substr(at, 1000);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        text += size + chunk + "\r\n";
    }
    return text + "0\r\n\r\n";
}

// A body that neither a length nor chunks delimit ends where the server ends
// the connection in order; a reset cuts it short, and what came is kept but
// is no answer. A body its length or its chunks delimit is whole once they
// say so, a reset after it or not. The answers span many receives: the reset
// may come while the client still holds part of one unread.
TEST(HttpRequest, AResetCutsOnlyAnUndelimitedBody)
{
    using End = MisbehavingServer::End;
    std::string body;
    for (int i = 0; body.size() < 3000; ++i)
        body += "line " + std::to_string(i) + "\n";
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    struct Case {
        const char* name;
        std::string answer;
        End end;
        bool whole;
    } cases[] = {
        {"undelimited, close", ok + "\r\n" + body, End::Close, true},
        {"undelimited, reset", ok + "\r\n" + body, End::Reset, false},
        {"length, reset", ok + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, End::Reset,
         true},
        {"chunked, reset", ok + "Transfer-Encoding: chunked\r\n\r\n" + inChunks(body), End::Reset, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MisbehavingServer server(c.answer, c.end);
        std::string response;
        const bool ended = loopback::httpRequest("http://" + server.address() + "/", response);
        EXPECT_EQ(ended, c.end == End::Close);
        EXPECT_EQ(response, c.answer);
        int status = -1;
        std::string taken = "old";
        EXPECT_EQ(HttpClient::readResponse(response, ended, status, taken), c.whole);
        EXPECT_EQ(status, c.whole ? 200 : 0);
        EXPECT_EQ(taken, c.whole ? body : "");
        EXPECT_EQ(server.requests(), 1);
    }
}

TEST(HttpRequest, OversizedAnswerIsCutAndFails)
{
    OneShotServer server(std::string(HttpClient::kMaxResponseBytes + 1000, 'z'), 1, true);
    std::string response;
    EXPECT_FALSE(loopback::httpRequest(server.url("/"), response));
    EXPECT_EQ(response.size(), HttpClient::kMaxResponseBytes);
}

TEST(HttpRequest, FailuresLeaveTheResponseEmpty)
{
    std::string response = "old";
    EXPECT_FALSE(HttpClient::request("http://127.0.0.1:65535/", response));
    EXPECT_EQ(response, "");
    // A port nobody listens on: the server closed before the request.
    uint16_t port;
    {
        TcpServer closed;
        ASSERT_TRUE(closed.listen(0, true));
        port = closed.port();
    }
    response = "old";
    EXPECT_FALSE(HttpClient::request("127.0.0.1:" + std::to_string(port), response));
    EXPECT_EQ(response, "");
}

} // namespace
