// start_up_window.h -- the real window with what the game's start-up needs
// around it: a folder of its own for the packs and the save (also the working
// folder), scripted dialogs, audio, and a fresh English context in theme 1.
#pragma once
#include "game_window.h"
#include "../pack_files.h"

#include "engine/core/app.h"
#include "engine/platform/fake/dialogs.h"
#include "engine/sound/sound.h"
#include "game/context.h"
#include "game/save_file.h"
#include "game/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace GameTest {

class StartUpWindow : public GameWindow {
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
        Game::setPackFolder(dir.file(""));
        Game::setSaveFolder(dir.file(""));
        here = std::make_unique<WorkingDir>(dir);
        ctx = std::make_unique<GameContext>();
        ctx->gameState.themePack = 1;
        std::strcpy(ctx->gameState.language, "en");
    }
    void TearDown() override
    {
        ctx.reset();
        here.reset();
        Game::setSaveFolder("");
        Game::setPackFolder("");
        Platform::scriptDialogs(false);
        App::clearQuit();
    }

    // A checksum of a texture's pixels, taken before its upload.
    static uint64_t pixelSum(const Texture& t)
    {
        uint64_t sum = 0;
        for (int i = 0; t.pixels() && i < t.width() * t.height(); ++i)
            sum = sum * 31 + t.pixels()[i];
        return sum;
    }

    // The picture types of Texture::loadFromMemory.
    static constexpr int kPng = 0, kJpeg = 1;

    // The checksum of a theme pack's picture as the preload would load it.
    static uint64_t entrySum(int pack, const std::string& key, int type)
    {
        std::string data;
        Game::readPackResource(pack, key, data);
        Texture t;
        EXPECT_TRUE(t.loadFromMemory(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()), type))
            << "pack " << pack << ", " << key;
        return pixelSum(t);
    }

    TempDir dir;
    std::unique_ptr<WorkingDir> here;
    std::unique_ptr<GameContext> ctx;
};

} // namespace GameTest
