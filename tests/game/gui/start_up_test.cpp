// start_up_test.cpp -- the start-up screens in the real window, on copies of
// the built packs: a first run whose identity dialog downloads a save starts
// up again, so that everything shown comes from that save's theme.
#include "start_up_window.h"
#include "../online_fixture.h"

#include "game/keys.h"
#include "game/save_file.h"
#include "game/screen_machine.h"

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

} // namespace
