// start_up_test.cpp -- the start-up screens in the real window, on copies of
// the built packs: a first run whose identity dialog downloads a save starts
// up again, so that everything shown comes from that save's theme.
#include "game_window.h"
#include "../online_fixture.h"
#include "../pack_files.h"

#include "engine/core/app.h"
#include "engine/platform/fake/dialogs.h"
#include "engine/sound/sound.h"
#include "game/keys.h"
#include "game/save_file.h"
#include "game/screen_machine.h"
#include "game/texts.h"

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace GameTest;

namespace {

class StartUp : public GameWindow {
protected:
    static void SetUpTestSuite()
    {
        GameWindow::SetUpTestSuite();
        Sound::initAudio();
    }
    void SetUp() override
    {
        GameWindow::SetUp();
        ASSERT_TRUE(dir.ok());
        Platform::scriptDialogs(true);
        App::clearQuit();
        Game::setSaveFolder(dir.file(""));
        Game::setPackFolder(dir.file(""));
        here = std::make_unique<WorkingDir>(dir);
        setenv("TMELQUIST_SERVICE_HOST", service.address().c_str(), 1);
        ctx = std::make_unique<GameContext>();
        Game::setFixedKeys(*ctx);
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.language, "en");
        ctx->gameState.themePack = 1;
    }
    void TearDown() override
    {
        ctx.reset();
        unsetenv("TMELQUIST_SERVICE_HOST");
        here.reset();
        Game::setPackFolder("");
        Game::setSaveFolder("");
        Platform::scriptDialogs(false);
        App::clearQuit();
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

    // A checksum of a texture's pixels, taken before its upload.
    static uint64_t pixelSum(const Texture& t)
    {
        uint64_t sum = 0;
        for (int i = 0; t.pixels() && i < t.width() * t.height(); ++i)
            sum = sum * 31 + t.pixels()[i];
        return sum;
    }

    // The checksum of a theme pack's JPEG entry as the preload would load it.
    static uint64_t entrySum(int pack, const std::string& key)
    {
        std::string data;
        Game::readPackResource(pack, key, data);
        Texture t;
        EXPECT_TRUE(t.loadFromMemory(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()), 1));
        return pixelSum(t);
    }

    TempDir dir;
    std::unique_ptr<WorkingDir> here;
    std::unique_ptr<GameContext> ctx;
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
    ASSERT_NE(entrySum(1, background), entrySum(3, background));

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
    EXPECT_EQ(pixelSum(ctx->textures[valueOf(TextureSlot::BgGameover)]), entrySum(3, background))
        << "the first step's picture comes from the downloaded theme";
    std::string id;
    EXPECT_TRUE(ctx->themeReader.readEntry("id", id));
    EXPECT_EQ(id, Game::packIdText(3));
    EXPECT_FALSE(App::quitting());
}

} // namespace
