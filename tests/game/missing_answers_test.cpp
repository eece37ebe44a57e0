// Answers that never come whole, for every online exchange: a loopback
// service that takes the request and then closes, resets, cuts or stalls its
// answer, and what the game shows or keeps then; and whole ones a reset follows.
#include "engine/core/app.h"
#include "engine/data/http_client.h"
#include "engine/platform/clock.h"
#include "engine/platform/fake/dialogs.h"
#include "game/draw_trace.h"
#include "game/identity.h"
#include "game/ranking.h"
#include "game/save_file.h"
#include "game/save_transfer.h"
#include "online_fixture.h"
#include "tests/misbehaving_server.h"

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using namespace GameTest;
using End = MisbehavingServer::End;

constexpr char kDate[] = "20261212103000";    // the date a whole answer brings
constexpr char kOldDate[] = "20250101000000";  // the date of the local save

std::string withHead(const std::string& statusLine, const std::string& lengthLine, const std::string& body)
{
    return "HTTP/1.1 " + statusLine + "\r\nContent-Type: text/html\r\n" + lengthLine + "\r\n" + body;
}

std::string lengthLine(size_t n) { return "Content-Length: " + std::to_string(n) + "\r\n"; }

// One way of answering badly, made from the body of the exchange's whole answer.
struct Misbehaviour {
    const char* name;
    std::function<std::string(const std::string& body, size_t limit)> bytes;
    End end;
    bool timedOnly = false;  // only an exchange that gives up by itself ends on it
    bool wordless = false;   // only where the HTTP status decides: the service's own words count under any
};

std::string whole(const std::string& body) { return withHead("200 OK", lengthLine(body.size()), body); }

// The body as one chunk, followed by the last chunk when last is set.
std::string chunked(const std::string& body, bool last)
{
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", body.size());
    return withHead("200 OK", "Transfer-Encoding: chunked\r\n", size + body + "\r\n" + (last ? "0\r\n\r\n" : ""));
}

const Misbehaviour kMisbehaviours[] = {
    {"accept then close", [](const std::string&, size_t) { return std::string(); }, End::Close},
    {"reset at once", [](const std::string&, size_t) { return std::string(); }, End::Reset},
    {"cut in the head", [](const std::string& b, size_t) { return whole(b).substr(0, 20); }, End::Close},
    {"half the body",
     [](const std::string& b, size_t) { return whole(b).substr(0, whole(b).size() - b.size() / 2); }, End::Close},
    {"reset mid-body",
     [](const std::string& b, size_t) { return whole(b).substr(0, whole(b).size() - b.size() / 2); }, End::Reset},
    {"body short of its length, frame whole",
     [](const std::string& b, size_t) { return withHead("200 OK", lengthLine(b.size() + 16), b); }, End::Close},
    {"chunks without the last one", [](const std::string& b, size_t) { return chunked(b, false); }, End::Close},
    {"whole answer without the frame",
     [](const std::string&, size_t) { return whole("<html>Service Unavailable</html>"); }, End::Close},
    {"error page of a proxy",
     [](const std::string&, size_t) {
         const std::string page = "<html>Bad Gateway</html>";
         return withHead("502 Bad Gateway", lengthLine(page.size()), page);
     },
     End::Close},
    {"past the size limit, frame whole",
     [](const std::string& b, size_t limit) {
         const std::string padded = b + std::string(limit, ' ');
         return withHead("200 OK", lengthLine(padded.size()), padded);
     },
     End::Close},
    {"error status over the whole answer",
     [](const std::string& b, size_t) { return withHead("503 Service Unavailable", lengthLine(b.size()), b); },
     End::Close, false, true},
    // Nothing but the server's own end delimits this body: the frame came
    // whole, but the reset says that the rest of the answer never did.
    {"reset after half an answer without framing, frame whole",
     [](const std::string& b, size_t) { return withHead("200 OK", "", b); }, End::Reset},
    {"stall past the time-out, frame whole",
     [](const std::string& b, size_t) { return withHead("200 OK", "", b); }, End::Stall, true},
};

class MissingAnswersTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        // Frozen unless a stalling server moves it: no time-out but the stall's.
        Platform::driveClock(true);
        Platform::setDrivenClock(0, 0);
        Game::traceDrawing(&trace);
        // A download's start-up opens the save's theme pack.
        ASSERT_TRUE(copyBuiltPack(packs, 0));
        ASSERT_TRUE(copyBuiltPack(packs, 1));
        Game::setPackFolder(packs.file(""));
    }
    void TearDown() override
    {
        Game::traceDrawing(nullptr);
        Game::passwordVault("", true);
        Platform::driveClock(false);
        OnlineFixture::TearDown();
    }

    // A game whose save is held online since kOldDate, or (first run) a new one.
    void freshGame(bool firstRun)
    {
        Platform::scriptDialogs(true);
        ctx = std::make_unique<GameContext>();
        Game::setFixedKeys(*ctx);
        Game::resetSave(*ctx);
        Game::passwordVault("", true);
        Game::rankingState() = Game::RankingState{};
        ctx->serverMessage = "held";  // nothing more to ask before the exchange
        if (firstRun)
            return;
        std::strcpy(ctx->gameState.nickname, "Alice");
        Game::passwordVault("secret", false);
        ctx->gameState.identitySet = 1;
        ctx->gameState.saveId = 3;
        ctx->statistics.quads = 9;
        std::memcpy(ctx->gameState.saveDate, kOldDate, 14);
    }

    // The expected text with each "{key}" in it replaced by the key's text.
    std::string shown(std::string expected)
    {
        for (size_t open; (open = expected.find('{')) != std::string::npos;) {
            const size_t close = expected.find('}', open);
            expected.replace(open, close + 1 - open, Game::text(*ctx, expected.substr(open + 1, close - open - 1)));
        }
        return expected;
    }
    std::string lastBox() { return Platform::scriptedView().boxText; }
    // The box last shown and the save's date: what an answer would change.
    std::string boxAndDate()
    {
        return lastBox() + " | " + std::string(ctx->gameState.saveDate, strnlen(ctx->gameState.saveDate, 14));
    }
    std::string lastTableText()
    {
        const Game::TracedCanvas* c = Game::tracedCanvas(trace, &ctx->textures[valueOf(TextureSlot::ScratchText)]);
        return c && !c->texts.empty() ? c->texts.back().text : "";
    }

    // One online exchange: how it is run against a host, what a whole answer
    // brings, and what the player sees when no whole answer came.
    struct Exchange {
        const char* name;
        std::string body;    // the body of its whole answer
        size_t limit;        // the bytes it reads at most
        bool timed;          // gives up by itself on an answer that never ends
        bool wordless;       // its answer carries no status word of the service
        bool firstRun;
        std::function<void(const std::string& host)> run;
        std::function<std::string()> outcome;
        std::string answered, unanswered;  // the outcomes, "{key}" for a key's text
    };

    std::vector<Exchange> exchanges()
    {
        const std::string table = "000000011" "00000001\n" "000003E8\n" "00000005\n" "Ada";
        const std::string dated = servicePayload(".." + std::string(kDate) + "..");
        auto downloadFromTheMenu = [this](const std::string& host) {
            ctx->serviceHost = host;
            runToEnd("the download to end", [&](bool first) { return Game::downloadSave(*ctx, first); });
        };
        return {
            {"discovery", "<server>svc.example:81</server>", HttpClient::kMaxResponseBytes, true, true, false,
             [this](const std::string& host) {
                 setenv("TMELQUIST_SERVICE_HOST", host.c_str(), 1);
                 ctx->serviceHost.clear();
                 Game::discoverService(*ctx);
             },
             [this] { return ctx->serviceHost; }, "svc.example:81", ""},
            {"server message", "-=[" + servicePlain("Hello") + "]=-", HttpClient::kMaxResponseBytes, true, true,
             false,
             [this](const std::string& host) {
                 ctx->serviceHost = host;
                 ctx->serverMessage.clear();
                 Game::fetchServerMessage(*ctx);
             },
             [this] { return ctx->serverMessage; }, "Hello", ""},
            {"ranking", "-=[" + servicePlain(table) + "]=-", Game::kMaxAnswerBytes, false, true, false,
             [this](const std::string& host) {
                 ctx->serviceHost = host;
                 Game::rankingScreen(*ctx, false, true);
                 stepUntil(
                     "the ranking's request to end", [] { return Game::rankingState().requestState == 0; },
                     [this] { Game::rankingScreen(*ctx, false, false); });
             },
             [this] { return lastTableText(); }, "{rank.page.begin}1{rank.page.middle}1{rank.page.end}",
             "{net.connectError}"},
            {"upload", "-=[ok:" + dated + "]=-", Game::kMaxAnswerBytes, false, false, false,
             [this](const std::string& host) {
                 ctx->serviceHost = host;
                 runToEnd("the upload to end", [&](bool first) { return Game::uploadSave(*ctx, first); });
             },
             [this] { return boxAndDate(); }, "{netSet.ok} | " + std::string(kDate),
             "{netSet.noService} | " + std::string(kOldDate)},
            // Nothing stored: the local save keeps its progress, but no longer
            // counts as saved online.
            {"download from the menu", "-=[empty:" + dated + "]=-", Game::kMaxAnswerBytes, false, false, false,
             downloadFromTheMenu, [this] { return boxAndDate(); }, "{netGet.empty} | ",
             "{netGet.noService} | " + std::string(kOldDate)},
            // Nothing stored and no progress: a fresh save under the nickname.
            {"download of the first run", "-=[empty:" + dated + "]=-", Game::kMaxAnswerBytes, true, false, true,
             [this](const std::string& host) {
                 ctx->serviceHost = host;
                 Platform::scriptBoxAnswer(Platform::kBoxOk);
                 Platform::scriptBoxAnswer(Platform::kBoxOk);
                 Platform::scriptBoxAnswer(Platform::kBoxYes);
                 for (const char* text : {"Carol", "pw"}) {
                     for (const char* c = text; *c; ++c)
                         Platform::scriptDialogEvent(Platform::DialogEvent{Platform::DialogEvent::Char, uint8_t(*c)});
                     Platform::scriptDialogEvent(Platform::DialogEvent{Platform::DialogEvent::Enter});
                 }
                 Game::identityDialog(*ctx);
             },
             [this] { return boxAndDate(); }, "{netGet.ok} | " + std::string(kDate), "{netGet.noService} | "},
        };
    }

    Game::DrawTrace trace;
};

// Every exchange first takes its whole answer from the same server, so that
// each bad one below is judged against an exchange that works; then no bad
// answer passes for an empty or a successful one.
TEST_F(MissingAnswersTest, NoAnswerPassesForAnEmptyOrASuccessfulOne)
{
    for (const Exchange& x : exchanges()) {
        SCOPED_TRACE(x.name);
        {
            freshGame(x.firstRun);
            MisbehavingServer server(whole(x.body), End::Close);
            x.run(server.address());
            EXPECT_EQ(x.outcome(), shown(x.answered)) << "whole answer";
            EXPECT_EQ(server.requests(), 1);
        }
        for (const Misbehaviour& m : kMisbehaviours) {
            if ((m.timedOnly && !x.timed) || (m.wordless && !x.wordless))
                continue;
            freshGame(x.firstRun);
            MisbehavingServer server(m.bytes(x.body, x.limit), m.end);
            x.run(server.address());
            EXPECT_EQ(x.outcome(), shown(x.unanswered)) << m.name;
            EXPECT_EQ(server.requests(), 1) << m.name;
            EXPECT_FALSE(ctx->tcpClient.isOpen()) << m.name;
        }
    }
}

// A reset right after the whole answer: every exchange takes an answer its
// length or its chunks delimit as the service's, and none takes one that only
// the server's orderly end would delimit. Spaces after the body's frame spread
// each answer over several receives, so the reset may come before the last.
TEST_F(MissingAnswersTest, AResetAfterTheAnswerCutsOnlyAnUndelimitedOne)
{
    const std::string spaces(1500, ' ');
    struct Framing {
        const char* name;
        std::function<std::string(const std::string& body)> answer;
        bool taken;
    } framings[] = {
        {"length", [](const std::string& b) { return whole(b); }, true},
        {"chunks", [](const std::string& b) { return chunked(b, true); }, true},
        {"undelimited", [](const std::string& b) { return withHead("200 OK", "", b); }, false},
    };
    for (const Exchange& x : exchanges()) {
        for (const Framing& f : framings) {
            SCOPED_TRACE(std::string(x.name) + ", " + f.name);
            freshGame(x.firstRun);
            MisbehavingServer server(f.answer(x.body + spaces), End::Reset);
            x.run(server.address());
            EXPECT_EQ(x.outcome(), shown(f.taken ? x.answered : x.unanswered));
            EXPECT_EQ(server.requests(), 1);
            EXPECT_FALSE(ctx->tcpClient.isOpen());
        }
    }
}

} // namespace
