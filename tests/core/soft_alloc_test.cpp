// Growing strings softly: within memory they grow, past it (or past what a
// string can hold) the call is false and the string is as it was.
#include "engine/core/soft_alloc.h"

#include <gtest/gtest.h>

#include "tests/memory_short.h"

namespace {

TEST(SoftAlloc, GrowsWithinMemoryAndKeepsTheStringOtherwise)
{
    const std::string more(600, 'm');
    struct Case {
        const char* what;
        size_t limit;
        size_t resizeTo;
        bool resized;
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
        std::string s(400, 's');
        EXPECT_EQ(SoftAlloc::resize(s, c.resizeTo), c.resized);
        EXPECT_EQ(s.size(), c.resized ? c.resizeTo : 400u);
        EXPECT_EQ(s.substr(0, 400), std::string(400, 's'));
        if (c.resized) {
            EXPECT_EQ(s.back(), '\0');
        }
        s.resize(400);
        EXPECT_EQ(SoftAlloc::append(s, more.data(), more.size()), c.appended);
        EXPECT_EQ(s, c.appended ? std::string(400, 's') + more : std::string(400, 's'));
    }
    std::string s = "x";
    EXPECT_FALSE(SoftAlloc::append(s, "y", SIZE_MAX)) << "a length that overflows the size";
    EXPECT_EQ(s, "x");
}

} // namespace
