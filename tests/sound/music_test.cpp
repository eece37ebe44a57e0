// Tracker music through the Sound handle: a ProTracker module built in the
// test plays through the engine's driver into the mixer, pulled directly.
#include "engine/sound/sound.h"
#include "sound_fixtures.h"

#include <gtest/gtest.h>
#include <mikmod.h>

#include <cstdio>
#include <string>

namespace {

using namespace sound_test;

// Audible from the module's square wave; far above rounding noise.
constexpr int kAudible = 500;

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sound::initAudio());
        Platform::audioDeviceClose(); // the tests pull the mix themselves
        module = protrackerModule();
    }
    bool load(Sound& s) { return s.loadModFromMemory(module.data(), uint32_t(module.size())); }
    // The first frame at or after `from` whose level is audible, or npos.
    static size_t firstSound(const std::vector<int16_t>& out, size_t from)
    {
        for (size_t f = from; f < out.size() / 2; ++f)
            if (std::abs(int(out[2 * f])) > kAudible || std::abs(int(out[2 * f + 1])) > kAudible)
                return f;
        return std::string::npos;
    }
    // The music thread's step while a module is loaded and not stopped,
    // made here so that what it would queue is in the mixer before a test
    // looks: silence then holds whatever the machine's load.
    static void musicStep() { MikMod_Update(); }
    std::vector<uint8_t> module;
};

TEST_F(MusicTest, ModulePlaysThroughTheDriverAndStopsAtItsEnd)
{
    Sound s;
    ASSERT_TRUE(load(s));
    EXPECT_EQ(s.kind(), SOUND_MUSIC);
    EXPECT_TRUE(Sound::musicLoaded());
    s.setLoop(0);
    s.play();
    auto out = capture(kModuleFrames * 3);
    const size_t frames = out.size() / 2;
    // The note sounds for its two rows, then the song plays silent rows to its
    // end, where the music stops (at most the driver's queue further).
    ASSERT_GT(frames, size_t(2 * kRowFrames));
    EXPECT_GT(peak(out, 0, 2 * kRowFrames * 2), kAudible);
    EXPECT_EQ(firstSound(out, 2 * kRowFrames + 100), std::string::npos);
    EXPECT_GE(frames, size_t(kModuleFrames) - 8 * 1024);
    EXPECT_LE(frames, size_t(kModuleFrames) + 8 * 1024);
    EXPECT_TRUE(Sound::musicLoaded()) << "stopped, still loaded";
}

TEST_F(MusicTest, LoopingModuleStartsAgainAtTheStoredVolume)
{
    Sound s;
    ASSERT_TRUE(load(s));
    s.setLoop(1);
    s.play();
    s.setVolume(66);
    auto out = capture(kModuleFrames * 3);
    ASSERT_EQ(out.size() / 2, size_t(kModuleFrames) * 3) << "a looping song never stops";
    EXPECT_EQ(firstSound(out, 0), 0u);
    const size_t again = firstSound(out, 2 * kRowFrames + 100);
    ASSERT_NE(again, std::string::npos);
    EXPECT_GE(again, size_t(kModuleFrames));
    EXPECT_LE(again, size_t(kModuleFrames) + 8 * 1024);
    ASSERT_NE(Player_GetModule(), nullptr);
    EXPECT_EQ(Player_GetModule()->volume, 84);
}

TEST_F(MusicTest, VolumeScalesToTheLibraryRange)
{
    Sound s;
    ASSERT_TRUE(load(s));
    s.play();
    struct Case { uint32_t volume; int stored; int library; } cases[] = {
        {66, 66, 84}, {100, 100, 128}, {150, 100, 128}, {250, 100, 128}, {0, 0, 0}, {1, 1, 1},
    };
    for (auto c : cases) {
        s.setVolume(c.volume);
        EXPECT_EQ(Sound::musicVolume(), c.stored) << c.volume;
        EXPECT_EQ(Player_GetModule()->volume, c.library) << c.volume;
    }
    s.setVolume(66);
    s.release();
    Sound none;
    none.setVolume(20);
    EXPECT_EQ(Sound::musicVolume(), 66) << "without music the stored volume stays";
}

TEST_F(MusicTest, BadDataFailsToLoadAndLeavesTheHandleEmpty)
{
    Sound s;
    std::string garbage;
    while (garbage.size() < 4000)
        garbage += "this is not a tracker module at all; ";
    const auto* g = reinterpret_cast<const uint8_t*>(garbage.data());
    EXPECT_FALSE(s.loadModFromMemory(g, uint32_t(garbage.size())));
    EXPECT_FALSE(s.loadModFromMemory(nullptr, 100));
    EXPECT_FALSE(s.loadModFromMemory(module.data(), 0));
    auto truncated = module;
    truncated.resize(1100);
    EXPECT_FALSE(s.loadModFromMemory(truncated.data(), uint32_t(truncated.size())));
    EXPECT_EQ(s.kind(), SOUND_NONE);
    EXPECT_FALSE(Sound::musicLoaded());
    s.play(); // nothing to play: harmless
}

TEST_F(MusicTest, OneModuleAtATime)
{
    Sound a;
    ASSERT_TRUE(load(a));
    a.setLoop(1);
    a.play();
    EXPECT_GT(peak(capture(kRowFrames)), kAudible);
    ASSERT_TRUE(load(a));
    musicStep();
    EXPECT_TRUE(pullQueued().empty()) << "loading again stopped and released the first module";
    Sound b;
    EXPECT_FALSE(b.loadModFromMemoryUnlessBusy(module.data(), uint32_t(module.size()), false));
    EXPECT_EQ(a.kind(), SOUND_MUSIC) << "a refused load releases nothing";
    EXPECT_TRUE(b.loadModFromMemoryUnlessBusy(module.data(), uint32_t(module.size()), true));
    EXPECT_EQ(a.kind(), SOUND_NONE) << "the other handle gave up the music";
    EXPECT_EQ(b.kind(), SOUND_MUSIC);
    a.release();
    EXPECT_TRUE(Sound::musicLoaded()) << "releasing the old handle leaves the new music";
    b.play();
    EXPECT_GT(peak(capture(kRowFrames)), kAudible);
    b.release();
    b.release();
    EXPECT_FALSE(Sound::musicLoaded());
}

TEST_F(MusicTest, StopAndPauseSilenceTheMusic)
{
    Sound s;
    ASSERT_TRUE(load(s));
    s.setLoop(1);
    s.play();
    EXPECT_GT(peak(capture(kRowFrames)), kAudible);
    s.togglePause();
    pullQueued(); // what was queued before the pause
    musicStep();
    EXPECT_TRUE(pullQueued().empty()) << "a paused module queues nothing";
    s.togglePause();
    s.replay(); // back to the note at the start
    EXPECT_GT(peak(capture(2 * kRowFrames)), kAudible);
    s.stop();
    EXPECT_TRUE(pullQueued().empty()) << "a stop drops the queue";
    musicStep();
    EXPECT_TRUE(pullQueued().empty()) << "and queues nothing more";
    s.play();
    EXPECT_GT(peak(capture(kRowFrames)), kAudible) << "play after stop starts at the top";
}

TEST_F(MusicTest, FileLoadsTurnTheLoopOff)
{
    const std::string path = writeTempFile("music_test.mod", module);
    Sound s;
    ASSERT_TRUE(load(s));
    s.setLoop(1);
    EXPECT_TRUE(s.loadModFile(path.c_str()));
    EXPECT_FALSE(Sound::musicLoop());
    s.setLoop(1);
    EXPECT_FALSE(s.loadModFileUnlessBusy(path.c_str(), false));
    EXPECT_TRUE(Sound::musicLoop()) << "a refused load changes nothing";
    EXPECT_FALSE(s.loadModFile((path + ".missing").c_str()));
    EXPECT_EQ(s.kind(), SOUND_NONE);
    const std::string text = "not a module, not even close";
    const std::string junk = writeTempFile("music_test.junk", {text.begin(), text.end()});
    ASSERT_TRUE(Sound::musicLoop()) << "a file that cannot be opened leaves the flag";
    EXPECT_FALSE(s.loadModFile(junk.c_str()));
    EXPECT_FALSE(Sound::musicLoop()) << "off even when the load failed";
    std::remove(junk.c_str());
    EXPECT_TRUE(s.loadModFileUnlessBusy(path.c_str(), false));
    EXPECT_FALSE(Sound::loadFile(path.c_str(), 3, &s));
    EXPECT_FALSE(Sound::loadFile("", SOUND_MUSIC, &s));
    EXPECT_FALSE(Sound::loadFile(path.c_str(), SOUND_MUSIC, nullptr));
    std::remove(path.c_str());
}

} // namespace
