// Growing strings softly: within memory they grow, past it (or past what a
// string can hold) the call is false and the string is as it was.
#include "engine/core/soft_alloc.h"

#include <gtest/gtest.h>

#include "tests/memory_short.h"

#include <vector>

namespace {

TEST(SoftAlloc, GrowsWithinMemoryAndKeepsTheStringOtherwise)
{
    const std::string original(400, 's'), more(600, 'm'), source(5000, 'a');
    struct Case {
        const char* what;
        size_t limit;
        size_t size;   // resized, assigned or reserved to
        bool grows;    // those three succeed
        bool appended; // 400 bytes + more
    } cases[] = {
        {"plenty of memory", SIZE_MAX, 5000, true, true},
        {"exactly enough", 1000, 1000, true, true},
        {"one byte short", 999, 1000, false, false},
        {"larger than a string holds", SIZE_MAX, std::string().max_size() + 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryShort shortOf(c.limit);
        std::string s = original;
        EXPECT_EQ(SoftAlloc::resize(s, c.size), c.grows);
        EXPECT_EQ(s.size(), c.grows ? c.size : 400u);
        EXPECT_EQ(s.substr(0, 400), original);
        if (c.grows) {
            EXPECT_EQ(s.back(), '\0');
        }
        s = original;
        EXPECT_EQ(SoftAlloc::assign(s, source.data(), c.size), c.grows);
        EXPECT_EQ(s, c.grows ? source.substr(0, c.size) : original);
        s = original;
        EXPECT_EQ(SoftAlloc::reserve(s, c.size), c.grows);
        EXPECT_EQ(s, original);
        EXPECT_GE(s.capacity(), c.grows ? c.size : 400u);
        EXPECT_EQ(SoftAlloc::append(s, more.data(), more.size()), c.appended);
        EXPECT_EQ(s, c.appended ? original + more : original);
    }
    std::string s = "x";
    EXPECT_FALSE(SoftAlloc::append(s, "y", SIZE_MAX)) << "a length that overflows the size";
    EXPECT_EQ(s, "x");
}

// A step that runs out of memory in the standard library is a false result.
TEST(SoftAlloc, AttemptTurnsAFailedAllocationIntoFalse)
{
    std::vector<int> values{1, 2};
    EXPECT_TRUE(SoftAlloc::attempt([&] { values.push_back(3); }));
    EXPECT_EQ(values.size(), 3u);
    EXPECT_FALSE(SoftAlloc::attempt([&] {
        values.push_back(4);
        throw std::bad_alloc(); // as the next allocation of the step would
    }));
    EXPECT_EQ(values.size(), 4u) << "what the step did before stays";
}

} // namespace
