// start_up_test.cpp -- the start-up screens in the real window, on copies of
// the built packs: a first run whose identity dialog downloads a save starts
// up again, so that everything shown comes from that save's theme; the
// menu's save line as drawn after the identity changes.
#include "start_up_window.h"
#include "../online_fixture.h"

#include "game/draw_trace.h"
#include "game/keys.h"
#include "game/menu.h"
#include "game/save_file.h"
#include "game/screen_draw.h"
#include "game/screen_machine.h"

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace GameTest;

namespace {

class StartUp : public StartUpWindow {
protected:
    void SetUp() override
    {
        StartUpWindow::SetUp();
        setenv("TMELQUIST_SERVICE_HOST", service.address().c_str(), 1);
        Game::setFixedKeys(*ctx);
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.language, "en");
        ctx->gameState.themePack = 1;
    }
    void TearDown() override
    {
        unsetenv("TMELQUIST_SERVICE_HOST");
        StartUpWindow::TearDown();
    }

    // One frame of the screen machine, without its drawing.
    void step()
    {
        Game::queryKey(*ctx, GameKey::Back, true, true);
        Game::advanceFrame(*ctx);
    }

    // Typing text in the next dialog and confirming it.
    static void enter(const std::string& text)
    {
        for (char c : text)
            Platform::scriptDialogEvent(Platform::DialogEvent{Platform::DialogEvent::Char, uint8_t(c)});
        Platform::scriptDialogEvent(Platform::DialogEvent{Platform::DialogEvent::Enter});
    }

    std::string stored;  // the URL-safe record the service keeps
    ServiceServer service{[this](const std::string& request) {
        if (request.rfind("GET /server.php ", 0) == 0)
            return Reply{ServiceServer::http("<server>" + service.address() + "</server>")};
        if (request.rfind("GET /?do=tmService&mode=msg", 0) == 0)
            return Reply{framed(servicePlain("Hello"))};
        return Reply{framed("ok:" + servicePayload("..20261212103000" + stored + ".."))};
    }};
};

TEST_F(StartUp, FirstRunDownloadStartsUpAgainInTheDownloadedTheme)
{
    for (int n : {0, 1, 3})
        ASSERT_TRUE(copyBuiltPack(dir, n));
    const std::string background = "bgGameover-win32";  // read by the preload's first step
    ASSERT_NE(entrySum(1, background, kJpeg), entrySum(3, background, kJpeg));

    // The save kept online: an identity and theme 3.
    {
        GameContext online;
        Game::resetSave(online);
        std::strcpy(online.gameState.language, "en");
        std::strcpy(online.gameState.nickname, "Ada");
        online.gameState.identitySet = 1;
        online.gameState.themePack = 3;
        online.statistics.featureFlags[valueOf(Feature::Themes) - 1] = 1;
        Game::serializeSave(online, stored, true);
    }
    for (int answer : {Platform::kBoxOk, Platform::kBoxOk, Platform::kBoxYes, Platform::kBoxOk})
        Platform::scriptBoxAnswer(answer);
    enter("Ada");
    enter("pw");

    ctx->screen = GameScreen::PreloadStart;
    for (int i = 0; i < 5 && ctx->screen != GameScreen::Preloading; ++i)
        step();
    ASSERT_EQ(ctx->screen, GameScreen::Preloading);
    EXPECT_EQ(Platform::scriptedView().boxText, Game::text(*ctx, "netGet.ok"));
    EXPECT_EQ(ctx->gameState.themePack, 3);
    EXPECT_EQ(ctx->preloadStep, 1);
    EXPECT_EQ(pixelSum(ctx->textures[valueOf(TextureSlot::BgGameover)]), entrySum(3, background, kJpeg))
        << "the first step's picture comes from the downloaded theme";
    std::string id;
    EXPECT_TRUE(ctx->themeReader.readEntry("id", id));
    EXPECT_EQ(id, Game::packIdText(3));
    EXPECT_FALSE(App::quitting());
}

// The menu's save line speaks of the save kept online under the nickname:
// once My identity has switched to another nickname, the menu as drawn says
// it is not saved online, in either language.
TEST_F(StartUp, SaveLineAfterAnotherNicknameSaysNotSavedOnline)
{
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    Game::DrawTrace trace;
    // The text last rendered into the picture the menu draws its save line from.
    auto drawnSaveLine = [&] {
        const Game::TracedCanvas* c = Game::tracedCanvas(trace, &ctx->textures[valueOf(TextureSlot::ScratchText)]);
        return c && !c->texts.empty() ? c->texts.back().text : std::string();
    };
    auto frameWith = [&](std::initializer_list<GameKey> keys) { frameWithKeys(*ctx, keys, [&] { Game::frame(*ctx); }); };
    for (const char* language : {"fr", "en"}) {
        SCOPED_TRACE(language);
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.language, language);
        ctx->texts.clear();
        ctx->gameState.identitySet = 1;
        std::strcpy(ctx->gameState.nickname, "Alice");
        ctx->gameState.saveId = 3;
        std::memcpy(ctx->gameState.saveDate, "20260101120000", 14);
        const std::string offline = Game::text(*ctx, "menu.saveOffline");
        Game::traceDrawing(&trace);
        ctx->screen = GameScreen::MenuEnter;
        Game::currentSubmenu() = valueOf(Game::MenuEntry::Online);
        frameWith({});
        EXPECT_EQ(drawnSaveLine(), Game::saveLine(*ctx));
        EXPECT_NE(drawnSaveLine(), offline);

        enter("Bob");
        Platform::scriptDialogEvent(Platform::DialogEvent{Platform::DialogEvent::Escape});  // no new password
        const std::vector<Game::MenuEntry> list = Game::menuList(*ctx);
        ctx->menuCursor = int32_t(std::find(list.begin(), list.end(), Game::MenuEntry::OnlineId) - list.begin()) + 1;
        frameWith({GameKey::Confirm});
        frameWith({});
        Game::traceDrawing(nullptr);
        EXPECT_STREQ(ctx->gameState.nickname, "Bob");
        EXPECT_EQ(ctx->screen, GameScreen::Menu);
        EXPECT_EQ(drawnSaveLine(), offline);
    }
    Game::currentSubmenu() = 0;
}

} // namespace
