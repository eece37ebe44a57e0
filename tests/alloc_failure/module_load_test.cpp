// Loading music from a file with every allocation of the load failing in
// turn, libmikmod's own included: the process goes on, a load that could not
// complete says false and leaves no music loaded, and the next load with
// memory back succeeds, unless libmikmod itself ran out of memory: then it is
// refused, as libmikmod may have kept pointers into what it freed.
#include "engine/sound/sound.h"

#include <mikmod.h>

#include <gtest/gtest.h>

#include "tests/alloc_failure/failure_sweep.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/temp_dir.h"

#include <string>
#include <vector>

namespace {

using AllocFailure::modeName;
using FailingAllocator::Mode;

Sound& handle()
{
    static Sound music;
    return music;
}

TEST(ModuleLoadFailures, EveryAllocationFailsSoftly)
{
    TempDir temp;
    ASSERT_TRUE(temp.ok());
    const std::vector<uint8_t> module = sound_test::protrackerModule();
    const std::string fixture = temp.file("fixture.mod");
    TempDir::write(fixture, std::string(module.begin(), module.end()));

    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"a one-sample module", fixture},
#ifdef TM_MUSIC_FILE
        {"the game's music", TM_MUSIC_FILE},
#endif
    };
    for (const Case& c : cases) {
        auto prepare = [] {
            Sound::initAudio();
            Platform::audioDeviceClose(); // nothing is played
            handle();
        };
        auto load = [&] { return handle().loadModFile(c.path.c_str()); };
        auto check = [&](bool loaded) -> std::string {
            if (Sound::musicLoaded() != loaded)
                return loaded ? "a successful load left no music" : "a failed load left music loaded";
            // After libmikmod itself ran out of memory in a load, it is not
            // trusted with another module in the same run.
            const bool libraryShort = !loaded && MikMod_errno == MMERR_OUT_OF_MEMORY;
            handle().release();
            const bool again = handle().loadModFile(c.path.c_str());
            handle().release();
            if (again == libraryShort)
                return libraryShort ? "a load after libmikmod ran out of memory went ahead"
                                    : "the next load, with memory back, fails";
            return "";
        };
        auto nothingToVerify = [](const AllocFailure::ChildRun&) { return std::string(); };
        for (Mode mode : {Mode::Nth, Mode::NthOnward}) {
            // libmikmod allocates a dozen blocks for the smallest module.
            AllocFailure::expectAllSoft(AllocFailure::sweep(mode, prepare, load, check, nothingToVerify),
                                        std::string("module load, ") + c.what + ", " + modeName(mode), 12);
        }
    }
}

} // namespace
