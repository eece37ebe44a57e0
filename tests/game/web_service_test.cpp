// The web service as the game speaks it: URL-safe base64, request heads, the
// framing of answers, discovery and the server message against a loopback
// service, and the receive limit of an exchange.
#include "engine/data/tcp_client.h"
#include "game/context.h"
#include "game/save_file.h"
#include "game/web_service.h"
#include "online_fixture.h"

#include "tests/temp_dir.h"
#include "engine/platform/fake/dialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace GameTest;

// Each test gets a fresh context with no service host and no server message. TearDown removes the
// discovery host variable, so a host set by useDefaultHost or by a test itself cannot reach the
// next test.
class WebServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ctx = std::make_unique<GameContext>(); }

    TempDir folder;
    // Declared after folder, so the temporary folder exists before the working folder is built on
    // it.
    WorkingFolder workingFolder{folder.file("")};  // no common pack: texts show their keys
    void TearDown() override { unsetenv("TMELQUIST_SERVICE_HOST"); }

    // Points discovery at the loopback server.
    void useDefaultHost(ServiceServer& server) { setenv("TMELQUIST_SERVICE_HOST", server.address().c_str(), 1); }

    std::unique_ptr<GameContext> ctx;
};

// Each character maps one to one, in place: '+' to '.', '/' to '-', '=' to '_', and back, so
// "ab+/cd==" becomes "ab.-cd__" and returns unchanged.
TEST(UrlSafeBase64, ExchangesThreeCharactersBothWays)
{
    std::string text = "ab+/cd==";
    Game::toUrlSafe(text);
    EXPECT_EQ(text, "ab.-cd__");
    Game::fromUrlSafe(text);
    EXPECT_EQ(text, "ab+/cd==");
}

TEST_F(WebServiceTest, PostHeadCarriesTheServiceHostAndBodyLength)
{
    ctx->serviceHost = "svc.example:8080";
    std::string body = "do=tmService&mode=get&key=K";
    // The head is put in front of the body in place, and Content-Length counts only the body:
    // "do=tmService&mode=get&key=K" is 27 bytes.
    Game::buildPostRequest(*ctx, body, "");
    EXPECT_EQ(body, "POST / HTTP/1.1\r\nConnection: close\r\nHost: svc.example:8080\r\n"
                    "Content-type: application/x-www-form-urlencoded\r\nContent-Length: 27\r\n\r\n"
                    "do=tmService&mode=get&key=K");

    std::string empty;
    // An empty body still ends the head with its blank line and a length of 0.
    Game::buildPostRequestRoot(*ctx, empty);
    EXPECT_NE(empty.find("\r\nContent-Length: 0\r\n\r\n"), std::string::npos);
    EXPECT_EQ(empty.substr(empty.size() - 4), "\r\n\r\n");

    setenv("TMELQUIST_SERVICE_HOST", "default.example", 1);
    std::string get = "x";
    // With these flags the head names the host from TMELQUIST_SERVICE_HOST, not ctx->serviceHost.
    // The 60 bytes are 17 for the request line, 19 for Connection, 23 for Host, and the first
    // letter of the next header.
    Game::buildRequestHead(*ctx, get, "a", true, false);
    EXPECT_EQ(get.substr(0, 60), "GET /a HTTP/1.1\r\nConnection: close\r\nHost: default.example\r\nC");
    // A host stored in the context wins over the variable for both lookups.
    EXPECT_EQ(Game::hostName(*ctx, true), "svc.example:8080");
    EXPECT_EQ(Game::serviceHost(*ctx), "svc.example:8080");
}

// The frame runs from the first "-=[" to the last "]=-". Text before ':' is the status, and text
// after it is decoded into the answer. Status is written only once a frame is found, so it can
// change even when decoding then fails.
TEST(ParseServiceResponse, Framing)
{
    struct Case {
        std::string answer;
        bool ok;
        std::string status;   // "untouched" stays when the parse leaves it
        std::string payload;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\n\r\n-=[ok]=-", true, "ok", ""},
        {"-=[ok:]=-", false, "ok", ""},                          // empty payload does not decode
        {"]=- -=[ok", false, "untouched", ""},                   // closing before opening
        {"-=[]=-", false, "untouched", ""},                      // 6 bytes
        {"x-=[]=-", false, "untouched", ""},                     // framed text empty
        {"-=[ok]=- noise", true, "ok", ""},
        {"-=[a-=[b]=-c]=-", true, "a-=[b]=-c", ""},              // first opening, last closing
        {"-=[ok:" + servicePayload("0,20261212103000,9") + "]=-", true, "ok", "0,20261212103000,9"},
        {"-=[:" + servicePayload("abc") + "]=-", false, "", "abc"}, // no status word
        {"-=[ok:ab*d]=-", false, "ok", ""},                      // not base64
        {"-=[ok:" + servicePlain("abcdefgh") + "]=-", false, "ok", ""},  // not cipher text
        {"no frame at all", false, "untouched", ""},
    };
    for (const Case& c : cases) {
        // A copy, because the parse rewrites the answer with the decoded payload.
        std::string answer = c.answer;
        std::string status = "untouched";
        EXPECT_EQ(Game::parseServiceResponse(answer, status), c.ok) << c.answer;
        EXPECT_EQ(status, c.status) << c.answer;
        // After most failures the answer's content is not pinned down, so it is checked only on
        // success or where a payload is still expected, as with the frame that has no status word.
        if (c.ok || !c.payload.empty()) {
            EXPECT_EQ(answer, c.payload) << c.answer;
        }
    }
}

TEST_F(WebServiceTest, RequestKeyCarriesVersionNicknameAndPassword)
{
    Game::passwordVault("", true);
    std::strcpy(ctx->gameState.nickname, "Alice");
    // The deciphered key is "[version\nnickname=password]". An empty vault leaves nothing after
    // '='.
    EXPECT_EQ(decipherField(Game::requestKey(*ctx)), "[2.82\nAlice=]");
    Game::passwordVault("pw", false);
    const std::string key = Game::requestKey(*ctx);
    // The key is URL-safe: none of base64's '/', '=' or '+' remain.
    EXPECT_EQ(key.find_first_of("/=+"), std::string::npos);
    EXPECT_EQ(decipherField(key), "[2.82\nAlice=pw]");
    // Empties the vault again so "pw" does not reach later tests.
    Game::passwordVault("", true);
}

TEST_F(WebServiceTest, RequestSpacing)
{
    // Message boxes are counted in scriptedView instead of shown, until the last line turns this
    // off.
    Platform::scriptDialogs(true);
    struct Case {
        uint32_t last, now;
        bool go;
    } cases[] = {
        {0, 0, true}, {0, 5, true}, {500, 510, false}, {500, 511, true}, {500, 400, false},
    };
    // A request goes only when more than 10 seconds have passed or no request came before. 500 to
    // 510 is refused, 500 to 511 passes, and a clock running back, 500 to 400, is refused. Every
    // call, refused or not, stores now as the last request time.
    for (const Case& c : cases) {
        ctx->gameState.lastRequestTime = c.last;
        ctx->statistics.runningSeconds = c.now;
        const int boxesBefore = Platform::scriptedView().boxes;
        EXPECT_EQ(Game::checkRequestSpacing(*ctx), c.go) << c.last << " " << c.now;
        EXPECT_EQ(ctx->gameState.lastRequestTime, c.now);
        EXPECT_EQ(Platform::scriptedView().boxes - boxesBefore, c.go ? 0 : 1);
    }
    // Without a common pack the refusal box shows its text keys.
    EXPECT_EQ(Platform::scriptedView().boxCaption, "net.title");
    EXPECT_EQ(Platform::scriptedView().boxText, "net.stress");
    Platform::scriptDialogs(false);
}

TEST_F(WebServiceTest, DiscoveryTakesTheHostBetweenTheTags)
{
    struct Case {
        std::string body;
        std::string host;
    } cases[] = {
        {"<html><server>svc.example:81</server></html>", "svc.example:81"},
        {"<server> spaced </server><server>second</server>", " spaced "},
        {"<server>no end", ""},
        {"</server>svc<server>", ""},
        {"nothing", ""},
        {"<server>evil\r\nX-Extra: 1</server>", ""},  // would write a header of its own
    };
    // The text between the first <server> and the next </server> becomes the host, spaces kept. A
    // missing or misplaced tag, or a CR/LF inside, leaves it empty. Either way exactly one GET
    // /server.php is sent.
    for (const Case& c : cases) {
        // A new server per case, so its request count starts at zero.
        ServiceServer server([&](const std::string&) { return Reply{ServiceServer::http(c.body)}; });
        useDefaultHost(server);
        // Cleared because discovery asks only while no host is known.
        ctx->serviceHost.clear();
        Game::discoverService(*ctx);
        EXPECT_EQ(ctx->serviceHost, c.host) << c.body;
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].substr(0, 21), "GET /server.php HTTP/");
    }
}

TEST_F(WebServiceTest, DiscoveryRunsOnlyWhileNoHostIsKnown)
{
    ServiceServer server([](const std::string&) { return Reply{ServiceServer::http("<server>h</server>")}; });
    useDefaultHost(server);
    ctx->serviceHost = "known";
    Game::discoverService(*ctx);
    EXPECT_EQ(ctx->serviceHost, "known");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebServiceTest, ServerMessageAsksInThePlayersLanguage)
{
    // The message bytes come back unchanged, including a non-UTF-8 byte.
    std::string message = "Maintenance \xe0 minuit";
    ServiceServer server([&](const std::string&) {
        return Reply{ServiceServer::http("-=[" + servicePlain(message) + "]=-")};
    });
    ctx->serviceHost = server.address();
    std::strcpy(ctx->gameState.language, "fr");
    Game::fetchServerMessage(*ctx);
    EXPECT_EQ(ctx->serverMessage, message);
    Game::fetchServerMessage(*ctx);  // held: no second request
    ASSERT_EQ(server.requests().size(), 1u);
    // The language is added as &lng= only when present; 45 bytes cover the whole request line.
    EXPECT_EQ(server.requests()[0].substr(0, 45), "GET /?do=tmService&mode=msg&lng=fr HTTP/1.1\r\n");

    ctx->serverMessage.clear();
    ctx->gameState.language[0] = '\0';
    Game::fetchServerMessage(*ctx);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].substr(0, 38), "GET /?do=tmService&mode=msg HTTP/1.1\r\n");

    ctx->serverMessage.clear();
    std::strcpy(ctx->gameState.language, "f");  // only a two-letter code is sent
    Game::fetchServerMessage(*ctx);
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.requests()[2].substr(0, 38), "GET /?do=tmService&mode=msg HTTP/1.1\r\n");
}

// A message held in one language is asked again once the game speaks
// another; a failed ask leaves none rather than the old one.
TEST_F(WebServiceTest, ServerMessageOfAnotherLanguageIsAskedAgain)
{
    // Atomic because the reply lambda reads it on the server's thread.
    std::atomic<bool> answering{true};  // read by the server's thread
    ServiceServer server([&](const std::string& request) {
        // The trailing space matches the end of the query before " HTTP/1.1", so only lng=fr
        // counts as French.
        const bool french = request.find("&lng=fr ") != std::string::npos;
        return Reply{ServiceServer::http(answering ? "-=[" + servicePlain(french ? "Bonjour" : "Hello") + "]=-"
                                                   : "down")};
    });
    ctx->serviceHost = server.address();
    struct Step {
        const char* language;
        bool answering;
        const char* message;
        size_t requests;
    } steps[] = {
        {"fr", true, "Bonjour", 1}, {"fr", true, "Bonjour", 1}, {"en", true, "Hello", 2},
        {"", true, "Hello", 3},     {"", true, "Hello", 3},     {"fr", false, "", 4},
    };
    for (const Step& st : steps) {
        std::strcpy(ctx->gameState.language, st.language);
        answering = st.answering;
        Game::fetchServerMessage(*ctx);
        EXPECT_EQ(ctx->serverMessage, st.message) << st.language;
        EXPECT_EQ(server.requests().size(), st.requests) << st.language;
    }
}

TEST_F(WebServiceTest, ServerMessageFailures)
{
    struct Case {
        std::string body;
        std::string message;
    } cases[] = {
        {"-=[@@@]=-", ""},      // framed but not base64: emptied
        {"no frame", ""},
        {"-=[st:@@]=-", "st"},  // the parse fails after storing the status
    };
    // Each failure empties the message, except when a status was parsed before decoding failed:
    // that status is what remains.
    for (const Case& c : cases) {
        ServiceServer server([&](const std::string&) { return Reply{ServiceServer::http(c.body)}; });
        ctx->serviceHost = server.address();
        ctx->serverMessage.clear();
        Game::fetchServerMessage(*ctx);
        EXPECT_EQ(ctx->serverMessage, c.message) << c.body;
    }
    ctx->serviceHost.clear();
    ctx->serverMessage.clear();
    // Without a host no connection is tried and the message stays empty.
    Game::fetchServerMessage(*ctx);  // no host: nothing asked
    EXPECT_EQ(ctx->serverMessage, "");
}

TEST_F(WebServiceTest, AnswerTakesOneChunkPastTheLimitThenCloses)
{
    // The reply is 1000 bytes, and the false flag keeps its connection from being closed by the
    // server, so only the client's limit ends the exchange.
    ServiceServer server([](const std::string&) { return Reply{std::string(1000, 'a'), false}; });
    ctx->serviceHost = server.address();
    TcpClient client;
    std::string answer = "stale";
    ASSERT_TRUE(Game::openServiceConnection(*ctx, client, answer));
    // Opening empties the answer before anything is received.
    EXPECT_EQ(answer, "");
    ASSERT_TRUE(Game::sendServiceRequest(*ctx, client, "do=x"));
    // The answer already holds the limit, so any further bytes go past it.
    answer.assign(Game::kMaxAnswerBytes, 'x');
    const auto receive = [&] { Game::receiveServiceAnswer(client, answer); };
    ASSERT_TRUE(stepUntil(
        "a chunk past the limit", [&] { return answer.size() != Game::kMaxAnswerBytes; }, receive));
    // One receive at the limit still appends a chunk of 256 bytes and keeps the connection open.
    EXPECT_EQ(answer.size(), Game::kMaxAnswerBytes + 256);
    EXPECT_TRUE(client.isOpen());
    ASSERT_TRUE(stepUntil(
        "the client to close past the limit", [&] { return !client.isOpen(); }, receive));
    // The next receive closes the client and appends nothing.
    EXPECT_EQ(answer.size(), Game::kMaxAnswerBytes + 256);
    // Closes the server's side of the connection, which the reply left open.
    server.closeOpen();
}

TEST_F(WebServiceTest, ConnectFailsWithoutAHost)
{
    TcpClient client;
    std::string answer = "old";
    // Even a failed open empties the answer.
    EXPECT_FALSE(Game::openServiceConnection(*ctx, client, answer));
    EXPECT_EQ(answer, "");
    EXPECT_FALSE(client.isOpen());
}

} // namespace

namespace {

using namespace GameTest;

class ServerMessageInTheMenu : public OnlineFixture {};

// The menu shows the server message under its tips: once the game speaks
// another language (the language screen leads back to the menu), the first
// menu frame asks for the message in it, once, even when that fails.
TEST_F(ServerMessageInTheMenu, IsAskedAgainInTheLanguageTheGameSpeaks)
{
    std::strcpy(ctx->gameState.language, "fr");
    // Discovery points the context at the fixture's service before the first message is fetched.
    Game::discoverService(*ctx);
    Game::fetchServerMessage(*ctx);
    ASSERT_EQ(ctx->serverMessage, "Bonjour");
    const size_t asked = service.requests().size();

    ctx->screen = GameScreen::Menu;
    // Each step runs one frame; with the language unchanged the menu sends no request.
    step();
    EXPECT_EQ(service.requests().size(), asked) << "nothing to ask while the language is the same";
    std::strcpy(ctx->gameState.language, "en");
    ctx->texts.clear();
    step();
    EXPECT_EQ(ctx->serverMessage, "Hello");
    // A second frame in "en" sends nothing more: one request for the change.
    step();
    EXPECT_EQ(service.requests().size(), asked + 1);

    // A service that no longer answers properly: asked once, then the menu
    // shows no message.
    ServiceServer broken([](const std::string&) { return Reply{ServiceServer::http("no frame")}; });
    ctx->serviceHost = broken.address();
    std::strcpy(ctx->gameState.language, "fr");
    // Two frames, one request to the broken service: a failed ask empties the message and is not
    // repeated. The menu stays the current screen.
    step();
    step();
    EXPECT_EQ(ctx->serverMessage, "");
    EXPECT_EQ(broken.requests().size(), 1u);
    EXPECT_EQ(ctx->screen, GameScreen::Menu);
}

} // namespace
