// The game's own music passes the module check and loads through the sound
// handle, whole, and with its last sample cut within libmikmod's last read.
#include "engine/platform/waveout.h"
#include "engine/sound/module_check.h"
#include "engine/sound/sound.h"
#include "tools/assetgen/music.h"

#include <gtest/gtest.h>

namespace {

TEST(ThemeSong, PassesTheModuleCheckAndLoads)
{
    ASSERT_TRUE(Sound::initAudio());
    Platform::audioDeviceClose(); // nothing is played
    const std::string mod = AssetGen::encodeMod(AssetGen::makeThemeSong());
    ASSERT_FALSE(mod.empty());
    for (size_t cut : {size_t(0), size_t(100)}) {
        const auto* data = reinterpret_cast<const uint8_t*>(mod.data());
        const size_t size = mod.size() - cut;
        EXPECT_TRUE(ModuleCheck::fits(data, size)) << cut;
        Sound s;
        EXPECT_TRUE(s.loadModFromMemory(data, uint32_t(size))) << cut;
    }
}

} // namespace
