// Requests the service must refuse: each gets the status the game knows for
// it, framed once, nothing is stored, and the service goes on answering; and
// a request whose sender has ended its side is still answered.
#include "loopback_client.h"
#include "service/password_hash.h"
#include "service_fixture.h"

namespace {

const GameSide::Player kBob{"Bob", "hunter2", 4, 300, 8000, 2000, 3};

// An upload whose lines come from one player and whose record from another.
std::string uploadWith(const GameSide::Player& lines, const GameSide::Player& record)
{
    return "do=tmService&mode=set&key=" + GameSide::requestKey(lines.nickname, lines.password) +
           "&data=" + GameSide::urlSafeSealed(GameSide::uploadText(lines, GameSide::recordBytes(record)));
}

std::string keyUnder(const std::string& cipherKey, const std::string& plain)
{
    std::string text = plain;
    Cipher::encryptInPlace(text, cipherKey);
    Strings::base64EncodeInPlace(text);
    return text;
}

TEST_F(ServiceTest, BadKeysAndBadDataGetTheirStatus)
{
    GameSide::Player otherName = kBob, otherScore = kBob, otherId = kBob, noPassword = kBob;
    otherName.nickname = "Mallory";
    otherScore.bestMini = 2001;
    otherId.saveId = 7;
    std::string bobKey = GameSide::requestKey("Bob", "hunter2");
    struct Case {
        std::string body;
        const char* status;
    } cases[] = {
        {"do=tmService&mode=get&key=abc", "keyError"},
        {"do=tmService&mode=get&key=", "keyError"},
        {"do=tmService&mode=get&key=%%%%", "keyError"},
        {"do=tmService&mode=get&key=" + keyUnder("not the key", "[2.82\nBob=hunter2]"), "keyError"},
        {"do=tmService&mode=get&key=" + GameSide::urlSafeSealed("Bob=hunter2"), "keyError"},
        {"do=tmService&mode=get&key=" + GameSide::requestKey("Bob", ""), "keyError"},
        {"do=tmService&mode=get&key=" + GameSide::requestKey("", "x"), "keyError"},
        {"do=tmService&mode=get&key=" + GameSide::requestKey("B\xa7ob", "x"), "keyError"},
        {"do=tmService&mode=get&key=" + GameSide::requestKey(std::string(32, 'b'), "x"), "keyError"},
        {"do=tmService&mode=set&key=" + bobKey + "&data=%%%%", "dataError"},
        {"do=tmService&mode=set&key=" + bobKey, "dataError"},
        {"do=tmService&mode=set&key=" + bobKey + "&data=" + GameSide::urlSafeSealed("os=pc\n"), "dataError"},
        {"do=tmService&mode=set&key=" + bobKey + "&data=" + keyUnder("not the key", "os=pc\n"), "dataError"},
        {uploadWith(kBob, otherName), "idError"},
        {uploadWith(kBob, otherScore), "dataError"},
        {uploadWith(kBob, otherId), "dataError"},
        {"do=tmService&mode=nothing", "dataError"},
        {"mode=get&key=" + bobKey, "dataError"},
        {"do=tmService&mode=rank&from=first", "dataError"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusOf(c.body), c.status) << c.body;

    // None of them stored anything: Bob is still free to claim.
    EXPECT_EQ(statusOf(GameSide::downloadBody("Bob", "other")), "empty");
}

// A line feed ends the password line of every upload: a player signed up
// with one could download but never save. Sign-up refuses it; a player who
// signed up with one before still opens the account.
TEST_F(ServiceTest, APasswordTheUploadLinesCannotCarryIsRefusedAtSignUp)
{
    for (const char* password : {"pass\nword", "\n", "word\n"}) {
        GameSide::Player player{"Lf", password, 0, 0, 1000, 500, 2};
        EXPECT_EQ(statusOf(GameSide::downloadBody("Lf", password)), "keyError");
        EXPECT_EQ(statusOf(GameSide::uploadBody(player)), "keyError");
    }
    // Nothing was claimed; bytes the lines carry are taken, and the player saves.
    const GameSide::Player carried{"Lf", "a\rb=c]d\xa7 e", 0, 0, 1000, 500, 2};
    EXPECT_EQ(statusOf(GameSide::downloadBody(carried.nickname, carried.password)), "empty");
    EXPECT_EQ(statusOf(GameSide::uploadBody(carried)), "ok");

    PlayerStore store;
    std::string hash;
    int64_t id = 0;
    ASSERT_TRUE(store.open(dir_.file("service.db")));
    ASSERT_TRUE(PasswordHash::make("old\npw", hash));
    ASSERT_EQ(store.add("Older", PlayerStore::nicknameKey("Older"), hash, "20200101000000", id),
              PlayerStore::Write::Done);
    store.close();
    EXPECT_EQ(statusOf(GameSide::downloadBody("Older", "old\npw")), "empty");
}

TEST_F(ServiceTest, OldGameVersionIsToldTheOldestServed)
{
    std::string status, payload;
    ASSERT_TRUE(ask("do=tmService&mode=get&key=" + GameSide::requestKey("Bob", "hunter2", "2.81"), status, payload));
    EXPECT_EQ(status, "versionError");
    EXPECT_EQ(payload, "min. 2.82");
    EXPECT_EQ(statusOf("do=tmService&mode=get&key=" + GameSide::requestKey("Bob", "hunter2", "2.9")), "empty");
}

TEST_F(ServiceTest, BrokenHttpIsRefusedFramedAndTheServiceGoesOn)
{
    std::string huge = GameSide::uploadBody(kBob) + std::string(20000, 'x');
    struct Case {
        std::string request;
        const char* statusLine;
    } cases[] = {
        {GameSide::post(host_, huge), "HTTP/1.1 413 "},
        {"POST / HTTP/1.1\r\nHost: x\r\n\r\ndo=tmService&mode=rank&from=1", "HTTP/1.1 411 "},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 411 "},
        {"POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", "HTTP/1.1 400 "},
        {"DELETE / HTTP/1.1\r\n\r\n", "HTTP/1.1 405 "},
        // The HTTP library waits for a request line it can read, and the
        // connection is closed when its time is up, without an answer.
        {"hello\r\n\r\n", ""},
        // A head over the library's room for it.
        {"GET / HTTP/1.1\r\n" + std::string(5000, 'h') + "\r\n\r\n", "HTTP/1.1 431 "},
        {"GET /admin HTTP/1.1\r\n\r\n", "HTTP/1.1 404 "},
    };
    for (const Case& c : cases) {
        std::string answer = GameSide::exchange(host_, c.request);
        if (*c.statusLine == '\0')
            EXPECT_EQ(answer, "") << c.request.substr(0, 40);
        else
            EXPECT_EQ(answer.rfind(c.statusLine, 0), 0u) << c.request.substr(0, 40) << " -> " << answer;
    }
    // An over-long upload is told its data could not be read.
    std::string status, payload;
    EXPECT_TRUE(GameSide::parseAnswer(GameSide::exchange(host_, GameSide::post(host_, huge)), status, payload));
    EXPECT_EQ(status, "dataError");
    // A peer that leaves mid-request costs nothing.
    TcpClient leaving;
    ASSERT_TRUE(leaving.connect(host_.c_str()));
    EXPECT_TRUE(leaving.send("POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\nshort"));
    leaving.close();
    EXPECT_EQ(statusOf(GameSide::uploadBody(kBob)), "ok");
    // One that stops mid-request is closed by the service once its time is
    // up, not before (the HTTP library has no answer to send halfway through
    // a body).
    const auto start = std::chrono::steady_clock::now();
    Loopback::Connection stalled("127.0.0.1", port_);
    ASSERT_TRUE(stalled.send("POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\nshort"));
    EXPECT_TRUE(stalled.closedUnanswered());
    EXPECT_GE(std::chrono::steady_clock::now() - start, kRequestTime);
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The header lines the service reads (Content-Length, Transfer-Encoding):
// white space around a value is taken, as HTTP/1.1 allows; whatever else
// is not a plain number, or could be read two ways, gets one framed refusal.
TEST_F(ServiceTest, ContentLengthIsReadAsHttpAllowsAndTheRestRefusedWithOneFramedAnswer)
{
    const std::string body = "do=tmService&mode=rank&from=1";
    const char* const kRefused = "HTTP/1.1 400 Bad Request\r\n";
    const char* const kServed = "HTTP/1.1 200 OK\r\n";
    struct Case {
        std::vector<std::string> lines; // the header lines after Host
        const char* statusLine;
    } cases[] = {
        {{"Content-Length: -1"}, kRefused},
        {{"Content-Length: +5"}, kRefused},
        {{"Content-Length: +29"}, kRefused},
        {{"Content-Length: 0x10"}, kRefused},
        {{"Content-Length: 29, 29"}, kRefused},
        {{"Content-Length: 2 9"}, kRefused},
        {{"Content-Length: 2\t9"}, kRefused},
        {{"Content-Length: "}, kRefused},
        {{"Content-Length: \t "}, kRefused},
        {{"Content-Length: 29\v"}, kRefused},
        {{"Content-Length: 29", "Content-Length: 30"}, kRefused},
        {{"Content-Length: 29 ", "Content-Length: 30"}, kRefused},
        // Folded over two lines (obs-fold).
        {{"Content-Length:", " 29"}, kRefused},
        {{"Content-Length: 29", " 29"}, kRefused},
        // White space between a name and its colon, which readers take two ways.
        {{"Content-Length : 29"}, kRefused},
        {{"Content-Length\t: 29"}, kRefused},
        {{"Transfer-Encoding : chunked", "Content-Length: 29"}, kRefused},
        {{"Host : x", "Content-Length: 29"}, kRefused},
        {{"Content-Length: 99999999999999999999"}, "HTTP/1.1 413 "},
        {{"Content-Length: 12345678901234567890"}, "HTTP/1.1 413 "},
        {{"Content-Length: 99999 "}, "HTTP/1.1 413 "},
        // What is well formed is read as usual, white space around the value included.
        {{"Content-Length:29"}, kServed},
        {{"Content-Length: 29"}, kServed},
        {{"Content-Length:  29"}, kServed},
        {{"Content-Length: 29 "}, kServed},
        {{"Content-Length: 29\t"}, kServed},
        {{"Content-Length:\t 29 \t "}, kServed},
        {{"content-length: 29  "}, kServed},
        {{"Content-Length: 29", "Content-Length: 29"}, kServed},
        {{"Content-Length: 29 ", "Content-Length:\t29"}, kServed},
        {{"Transfer-Encoding:\tchunked\t", "Content-Length: 29 "}, "HTTP/1.1 411 "},
    };
    for (const Case& c : cases) {
        std::string request = "POST / HTTP/1.1\r\nHost: x\r\n";
        for (const std::string& line : c.lines)
            request += line + "\r\n";
        request += "\r\n" + body;
        std::string answer = GameSide::exchange(host_, request);
        SCOPED_TRACE(::testing::PrintToString(c.lines) + " -> " + answer);
        EXPECT_EQ(answer.rfind(c.statusLine, 0), 0u);
        EXPECT_EQ(occurrences(answer, "HTTP/1.1 "), 1u);
        // One head, then exactly the body it announces.
        size_t head = answer.find("\r\n\r\n");
        ASSERT_NE(head, std::string::npos);
        EXPECT_NE(answer.find("Content-Length: " + std::to_string(answer.size() - head - 4) + "\r\n"),
                  std::string::npos);
        std::string status, payload;
        EXPECT_TRUE(GameSide::parseAnswer(answer, status, payload));
        if (c.statusLine == kServed) {
            // The ranking of no player: the whole body was read, and no more.
            EXPECT_EQ(GameSide::fromUrlSafe(status).substr(0, 9), "000000000");
        } else {
            EXPECT_EQ(status, "dataError");
        }
    }
    EXPECT_NE(statusOf(body), "(unparsed)");
}

TEST_F(ServiceTest, RequestOfAPeerThatEndedItsSideIsAnsweredOverHttp11AndRefusedOverHttp10)
{
    const GameSide::Player kim{"Kim", "kimchi", 0, 0, 1000, 200, 2};
    struct Case {
        const char* what;
        std::string body;
        const char* status; // "" for a ranking table
    } cases[] = {
        {"ranking", "do=tmService&mode=rank&from=1", ""},
        {"first download", GameSide::downloadBody("Kim", "kimchi"), "empty"},
        {"upload", GameSide::uploadBody(kim), "ok"},
        {"download", GameSide::downloadBody("Kim", "kimchi"), "ok"},
    };
    for (const Case& c : cases) {
        Loopback::Connection connection("127.0.0.3", port_);
        ASSERT_TRUE(connection.send(GameSide::post(host_, c.body)));
        connection.halfClose();
        std::string answer = connection.readAll();
        // An HTTP client takes interim answers before the final one.
        size_t final = answer.rfind("HTTP/1.1 ");
        ASSERT_NE(final, std::string::npos) << c.what;
        EXPECT_EQ(answer.compare(final, 17, "HTTP/1.1 200 OK\r\n"), 0) << c.what << ": " << answer;
        std::string status, payload;
        ASSERT_TRUE(GameSide::parseAnswer(answer, status, payload)) << c.what << ": " << answer;
        std::string expected = *c.status != '\0' ? c.status : "a ranking of no player";
        std::string got = *c.status != '\0' ? status
                          : GameSide::fromUrlSafe(status).substr(0, 9) == "000000000" ? "a ranking of no player"
                                                                                      : status;
        EXPECT_EQ(got, expected) << c.what;
    }
    // An HTTP/1.0 request ends with its connection: one whose client ended
    // its side is over, refused without its work, and never sent an interim answer.
    std::string request = GameSide::post(host_, "do=tmService&mode=rank&from=1");
    request.replace(request.find("HTTP/1.1"), 8, "HTTP/1.0");
    Loopback::Connection old("127.0.0.3", port_);
    ASSERT_TRUE(old.sendAndEnd(request));
    const std::string answer = old.readAll();
    EXPECT_EQ(answer.find(" 100 "), std::string::npos) << answer;
    EXPECT_EQ(answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << answer;
    EXPECT_EQ(GameSide::statusIn(answer), "dataError");
}

} // namespace
