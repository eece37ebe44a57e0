// The pack writer with every allocation of a whole write failing in turn, from
// opening the pack to closing it: the process goes on, the write says whether
// it stored everything, and a pack that held entries before still opens with
// all of them (a failed write cuts the file back to what it was).
#include "engine/data/pack_reader.h"
#include "engine/data/pack_writer.h"

#include <gtest/gtest.h>

#include "tests/alloc_failure/failure_sweep.h"
#include "tests/temp_dir.h"

#include <utility>
#include <vector>

namespace {

using AllocFailure::modeName;
using FailingAllocator::Mode;
using Entries = std::vector<std::pair<std::string, std::string>>; // (name, bytes)

// Bytes that compress somewhat, different for every seed.
std::string bytes(size_t n, uint32_t seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        s[i] = char(i % 5 == 0 ? seed >> 24 : 'a' + i % 11);
    }
    return s;
}

class PackWriteFailures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.ok()); }

    // Source files for the entries, in the order given; their paths.
    std::vector<std::string> sources(const Entries& entries)
    {
        std::vector<std::string> paths;
        for (const auto& [name, data] : entries) {
            paths.push_back(temp.file("src-" + name));
            TempDir::write(paths.back(), data);
        }
        return paths;
    }

    // "" when the pack opens under password and every entry reads back as given.
    std::string readsBack(const std::string& password, const Entries& entries) const
    {
        PackReader reader;
        if (!reader.openWithPassword(pack, password))
            return "the pack does not open";
        for (const auto& [name, data] : entries) {
            std::string out;
            if (!reader.readEntry(name, out) || out != data)
                return "entry \"" + name + "\" does not read back";
        }
        return "";
    }

    TempDir temp;
    const std::string pack = temp.file("pack.bin");
};

TEST_F(PackWriteFailures, EveryAllocationFailsSoftlyAndTheOldPackStays)
{
    // Names, paths and the password are long enough that every copy of them allocates.
    const Entries old = {{"kept-from-the-first-write", bytes(9000, 1)}, {"small", "kept too"}};
    // Three blocks, one short block, exactly one block.
    const Entries added = {{"first-of-the-second-write", bytes(9000, 2)},
                           {"second", bytes(100, 3)},
                           {"third-of-the-second-write", bytes(4000, 4)}};
    const std::vector<std::string> oldPaths = sources(old), addedPaths = sources(added);

    struct Case {
        const char* what;
        const char* password;
        bool progress; // write() rather than writeQuiet()
    } cases[] = {
        {"plain, quiet", "", false},
        {"enciphered, with progress", "a password of some length", true},
    };
    for (const Case& c : cases) {
        const std::string password = c.password; // made here, not in the counted run
        TempDir::write(pack, "");
        {
            PackWriter w;
            ASSERT_TRUE(w.openWithPassword(pack, password));
            for (size_t i = 0; i < old.size(); ++i)
                ASSERT_TRUE(w.add(old[i].first, oldPaths[i]));
            ASSERT_TRUE(w.writeQuiet()) << c.what;
        }
        const std::string before = TempDir::read(pack);
        ASSERT_EQ(readsBack(password, old), "") << c.what;

        auto prepare = [&] { TempDir::write(pack, before); };
        auto write = [&] {
            PackWriter w;
            if (!w.openWithPassword(pack, password))
                return false;
            for (size_t i = 0; i < added.size(); ++i)
                if (!w.add(added[i].first, addedPaths[i]))
                    return false;
            return c.progress ? w.write() : w.writeQuiet();
        };
        auto noCheck = [](bool) { return std::string(); };
        auto verify = [&](const AllocFailure::ChildRun& run) -> std::string {
            if (run.result) {
                const std::string problem = readsBack(password, added);
                return problem.empty() ? "" : "the write succeeded, but " + problem;
            }
            if (TempDir::read(pack) != before)
                return "the write failed and the pack was not cut back";
            const std::string problem = readsBack(password, old);
            return problem.empty() ? "" : "the write failed and " + problem;
        };
        for (Mode mode : {Mode::Nth, Mode::NthOnward}) {
            AllocFailure::expectAllSoft(AllocFailure::sweep(mode, prepare, write, noCheck, verify),
                                        std::string("pack write, ") + c.what + ", " + modeName(mode), added.size());
        }
    }
}

} // namespace
