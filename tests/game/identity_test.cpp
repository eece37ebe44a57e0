// The identity dialog played through scripted boxes and dialogs, with the
// first-run download against the loopback service.
#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/data/tcp_client.h"
#include "engine/platform/messages.h"
#include "game/keys.h"
#include "game/identity.h"
#include "game/save_file.h"
#include "online_fixture.h"
#include "engine/platform/fake/dialogs.h"

#include <chrono>
#include <cstring>

namespace {

using namespace GameTest;
using Platform::DialogEvent;

class IdentityTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        Game::passwordVault("", true);
        Game::resetSave(*ctx);
    }
    void TearDown() override
    {
        Game::passwordVault("", true);
        OnlineFixture::TearDown();
    }

    // Typing text in the next dialog and confirming it; an empty text cancels.
    static void enter(const std::string& text)
    {
        if (text.empty()) {
            Platform::scriptDialogEvent(DialogEvent{DialogEvent::Escape});
            return;
        }
        for (char c : text)
            Platform::scriptDialogEvent(DialogEvent{DialogEvent::Char, uint8_t(c)});
        Platform::scriptDialogEvent(DialogEvent{DialogEvent::Enter});
    }
    static void boxes(std::initializer_list<int> answers)
    {
        for (int a : answers)
            Platform::scriptBoxAnswer(a);
    }
};

TEST_F(IdentityTest, FirstRunWithoutDownload)
{
    boxes({Platform::kBoxOk, Platform::kBoxOk, Platform::kBoxNo});
    enter("Alice");
    enter("pw");
    Game::identityDialog(*ctx);
    EXPECT_EQ(Platform::scriptedView().boxes, 3);
    EXPECT_EQ(Platform::scriptedView().dialogs, 2);
    EXPECT_EQ(Platform::scriptedView().boxText, "newSave.get.win32");
    EXPECT_EQ(Platform::scriptedView().dialogCaption, "newSave.pwd.title");
    EXPECT_STREQ(ctx->gameState.nickname, "Alice");
    EXPECT_EQ(Game::password(), "pw");
    EXPECT_EQ(ctx->gameState.identitySet, 1);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(IdentityTest, FirstRunDownloadOfNoStoredSave)
{
    ctx->statistics.runningSeconds = 5;
    ctx->gameState.lastRequestTime = 4;  // would be too soon, but the dialog clears it
    ctx->statistics.quads = 3;
    answer("get", framed("empty:" + servicePayload("..20261212103000..")));
    boxes({Platform::kBoxOk, Platform::kBoxOk, Platform::kBoxYes});
    enter("Carol");
    enter("pw");
    Game::identityDialog(*ctx);
    EXPECT_EQ(Platform::scriptedView().boxText, "netGet.ok");
    EXPECT_EQ(requestsOf("get").size(), 1u);
    EXPECT_STREQ(ctx->gameState.nickname, "Carol");
    EXPECT_EQ(ctx->gameState.saveId, 1u);
    EXPECT_EQ(ctx->gameState.identitySet, 1);
    EXPECT_EQ(ctx->statistics.quads, 0u);
    EXPECT_EQ(ctx->screen, GameScreen::PreloadStart);
}

// The window procedure of the test: a posted key message presses the key.
int64_t pressKeys(const Platform::Message& msg)
{
    if (msg.id == Platform::MSG_KEYDOWN)
        Input::setKey(uint32_t(msg.wParam), true);
    return 0;
}

TEST_F(IdentityTest, BackEndsTheWaitForADownloadThatNeverAnswers)
{
    ServiceServer silent([&](const std::string& request) {
        if (request.rfind("GET /server.php ", 0) == 0)
            return Reply{ServiceServer::http("<server>" + silent.address() + "</server>")};
        return Reply{"", request.rfind("POST ", 0) != 0};  // the request stays unanswered
    });
    setenv("TMELQUIST_SERVICE_HOST", silent.address().c_str(), 1);
    ctx->serverMessage = "held";
    Game::setFixedKeys(*ctx);
    const App::WindowProc before = App::windowProc();
    App::setWindowProc(pressKeys);
    Platform::postMessage(Platform::Message{Platform::MSG_KEYDOWN, 'E', 0});  // Back, read while waiting

    boxes({Platform::kBoxOk, Platform::kBoxOk, Platform::kBoxYes});
    enter("Eve");
    enter("pw");
    const auto start = std::chrono::steady_clock::now();
    Game::identityDialog(*ctx);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
        << "ended by Back, not by the time limit";
    App::setWindowProc(before);
    Input::releaseAll();
    EXPECT_EQ(Platform::scriptedView().boxes, 3);  // no message of the download
    EXPECT_EQ(ctx->gameState.identitySet, 1);
    EXPECT_STREQ(ctx->gameState.nickname, "Eve");
    ASSERT_TRUE(silent.waitForRequests(2));
    EXPECT_EQ(formField(silent.requests()[1], "mode"), "get");
    ctx->tcpClient.close();
    silent.closeOpen();
}

TEST_F(IdentityTest, CancelledNicknameOnFirstRunKeepsTheDefaultName)
{
    boxes({Platform::kBoxOk});
    enter("");
    Game::identityDialog(*ctx);
    EXPECT_EQ(Platform::scriptedView().dialogs, 1);
    EXPECT_STREQ(ctx->gameState.nickname, "defName");
    EXPECT_EQ(ctx->gameState.identitySet, 0);
}

TEST_F(IdentityTest, FromTheMenuOnlyTheTwoDialogs)
{
    ctx->gameState.identitySet = 1;
    std::strcpy(ctx->gameState.nickname, "Alice");
    Game::passwordVault("old", false);

    enter("Bob");
    enter("new");
    Game::identityDialog(*ctx);
    EXPECT_EQ(Platform::scriptedView().boxes, 0);
    EXPECT_STREQ(ctx->gameState.nickname, "Bob");  // the initial text is replaced
    EXPECT_EQ(Game::password(), "new");

    enter("Dave");
    enter("");  // no password: the stored one stays
    Game::identityDialog(*ctx);
    EXPECT_STREQ(ctx->gameState.nickname, "Dave");
    EXPECT_EQ(Game::password(), "new");
    EXPECT_EQ(Platform::scriptedView().dialogs, 4);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(IdentityTest, NicknameOfThirtyOneCharactersIsKeptWhole)
{
    ctx->gameState.identitySet = 1;
    const std::string name(31, 'n');
    enter(name + "xyz");  // the dialog takes no more than 31
    enter("");
    Game::identityDialog(*ctx);
    EXPECT_EQ(std::string(ctx->gameState.nickname), name);
}

} // namespace
