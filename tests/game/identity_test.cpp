// The identity dialog played through scripted boxes and dialogs, with the
// first-run download against the loopback service.
#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/data/tcp_client.h"
#include "engine/platform/messages.h"
#include "game/keys.h"
#include "game/identity.h"
#include "game/menu.h"
#include "game/save_file.h"
#include "game/screen_draw.h"
#include "online_fixture.h"
#include "engine/platform/fake/dialogs.h"

#include <algorithm>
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
        Game::currentSubmenu() = 0;
        Game::passwordVault("", true);
        OnlineFixture::TearDown();
    }

    // Picks entry of the list the menu shows, as the player does: the cursor
    // on it, then Confirm.
    void choose(Game::MenuEntry entry)
    {
        const std::vector<Game::MenuEntry> list = Game::menuList(*ctx);
        const auto at = std::find(list.begin(), list.end(), entry);
        ASSERT_NE(at, list.end());
        ctx->menuCursor = int32_t(at - list.begin()) + 1;
        step({GameKey::Confirm});
    }
    // From the menu's root: Online, then My identity.
    void myIdentityFromTheMenu()
    {
        ctx->screen = GameScreen::MenuEnter;
        Game::currentSubmenu() = 0;
        step();
        ASSERT_EQ(ctx->screen, GameScreen::Menu);
        choose(Game::MenuEntry::Online);
        choose(Game::MenuEntry::OnlineId);
    }
    // Progress of two normal games: a best of 24 (too low for the table),
    // statistics and challenges unlocked, a challenge done.
    void makeProgress()
    {
        GameStatistics& st = ctx->statistics;
        st.normalGames = 2;
        st.lines = 2;
        st.normalPlaySeconds = 95;
        st.featureFlags[valueOf(Feature::Statistics) - 1] = 1;
        st.featureFlags[valueOf(Feature::Challenges) - 1] = 1;
        st.challengeFlags[0] = 1;
        ctx->gameState.bestNormal = 24;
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

// A first run whose save holds no progress: nothing stored online starts a
// fresh save under the nickname, in the language the player chose.
TEST_F(IdentityTest, FirstRunDownloadOfNoStoredSaveStartsAFreshSave)
{
    for (const char* language : {"fr", "en"}) {
        SCOPED_TRACE(language);
        Game::resetSave(*ctx);
        speak(language);
        ctx->statistics.runningSeconds = 5;  // time on the language screen is no progress
        ctx->gameState.lastRequestTime = 4;  // would be too soon, but the dialog clears it
        ctx->gameState.padSettings.joystick = 2;
        ctx->gameState.padSettings.controls[0] = 7;
        answer("get", framed("empty:" + servicePayload("..20261212103000..")));
        boxes({Platform::kBoxOk, Platform::kBoxOk, Platform::kBoxYes});
        enter("Carol");
        enter("pw");
        Game::identityDialog(*ctx);
        EXPECT_EQ(Platform::scriptedView().boxText, textIn(language, "netGet.ok"));
        EXPECT_STREQ(ctx->gameState.language, language) << "no language screen again";
        EXPECT_EQ(ctx->gameState.padSettings.controls[0], 7);
        EXPECT_STREQ(ctx->gameState.nickname, "Carol");
        EXPECT_EQ(ctx->gameState.saveId, 1u);
        EXPECT_EQ(std::string(ctx->gameState.saveDate, 14), "20261212103000");
        EXPECT_EQ(ctx->gameState.identitySet, 1);
        EXPECT_EQ(ctx->statistics.runningSeconds, 0u);
        EXPECT_EQ(ctx->screen, GameScreen::PreloadStart);
    }
    EXPECT_EQ(requestsOf("get").size(), 2u);
}

// A player who cancelled the nickname on the first run and has played since:
// My identity still runs as a first run and offers the download, but a
// nickname with nothing stored online keeps every bit of the progress and
// says so in the game's language; the menu then tells it is not saved online.
TEST_F(IdentityTest, MyIdentityAfterACancelledFirstRunKeepsProgressWhenNothingIsStored)
{
    for (const char* language : {"fr", "en"}) {
        SCOPED_TRACE(language);
        Game::resetSave(*ctx);
        speak(language);
        makeProgress();
        const SaveRecord before = Game::packSaveRecord(*ctx);
        ctx->gameState.lastRequestTime = 0;
        answer("get", framed("empty:" + servicePayload("..20261212103000..")));
        boxes({Platform::kBoxOk, Platform::kBoxOk, Platform::kBoxYes, Platform::kBoxOk});
        enter("NeverUsed");
        enter("pw");
        myIdentityFromTheMenu();

        EXPECT_EQ(Platform::scriptedView().boxText, textIn(language, "netGet.empty"));
        EXPECT_EQ(Platform::scriptedView().boxCaption, textIn(language, "netGet.title"));
        EXPECT_STREQ(ctx->gameState.language, language);
        EXPECT_STREQ(ctx->gameState.nickname, "NeverUsed");
        EXPECT_EQ(ctx->gameState.identitySet, 1);
        EXPECT_EQ(ctx->statistics.normalGames, 2u);
        EXPECT_EQ(ctx->gameState.bestNormal, 24u);
        EXPECT_EQ(std::memcmp(ctx->statistics.featureFlags, before.statistics.featureFlags, 4), 0);
        EXPECT_EQ(std::memcmp(ctx->statistics.challengeFlags, before.statistics.challengeFlags, 12), 0);
        EXPECT_NE(ctx->screen, GameScreen::PreloadStart) << "no start-up with another save";
        EXPECT_EQ(step(), GameScreen::Menu);
        EXPECT_EQ(Game::saveLine(*ctx), textIn(language, "menu.saveOffline"));
        Game::currentSubmenu() = valueOf(Game::MenuEntry::Online);
        const std::vector<Game::MenuEntry> online = Game::menuList(*ctx);
        EXPECT_NE(std::find(online.begin(), online.end(), Game::MenuEntry::OnlineSet), online.end())
            << "the upload is offered under the nickname";

        // The save written on the way back to the menu holds the progress.
        GameContext reread;
        Game::loadSaveFile(reread);
        EXPECT_EQ(reread.statistics.normalGames, 2u);
        EXPECT_EQ(reread.gameState.bestNormal, 24u);
        EXPECT_STREQ(reread.gameState.language, language);
    }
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
    Game::identityDialog(*ctx);
    App::setWindowProc(before);
    Input::releaseAll();
    // Ended by Back: no message of the download, which its time limit would have shown.
    EXPECT_EQ(Platform::scriptedView().boxes, 3);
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

// The menu's save line speaks of the save kept online under the nickname:
// another nickname has none there yet, so the line says not saved online as
// soon as the menu shows again. The upload stays offered.
TEST_F(IdentityTest, AnotherNicknameFromTheMenuIsNotSavedOnline)
{
    struct Case {
        const char* language;
        const char* nickname;
        bool savedOnline;
    } cases[] = {
        {"fr", "Bob", false},
        {"en", "Bob", false},
        {"en", "Alice", true},  // the same nickname, a new password
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.nickname);
        Game::resetSave(*ctx);
        speak(c.language);
        ctx->gameState.identitySet = 1;
        std::strcpy(ctx->gameState.nickname, "Alice");
        ctx->gameState.saveId = 3;
        std::memcpy(ctx->gameState.saveDate, "20260101120000", 14);
        const std::string online = Game::saveLine(*ctx);
        ASSERT_NE(online, textIn(c.language, "menu.saveOffline"));
        enter(c.nickname);
        enter("pw2");
        myIdentityFromTheMenu();
        EXPECT_EQ(ctx->screen, c.savedOnline ? GameScreen::Menu : GameScreen::MenuEnter)
            << "a save line that changed is drawn again";
        EXPECT_EQ(step(), GameScreen::Menu);
        EXPECT_EQ(Game::saveLine(*ctx), c.savedOnline ? online : textIn(c.language, "menu.saveOffline"));
        EXPECT_EQ(ctx->gameState.saveId, 3u);
        const std::vector<Game::MenuEntry> list = Game::menuList(*ctx);
        EXPECT_NE(std::find(list.begin(), list.end(), Game::MenuEntry::OnlineSet), list.end());
    }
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
