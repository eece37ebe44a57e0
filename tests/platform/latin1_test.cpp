// Latin-1 <-> UTF-8 at the platform's edge.
#include "engine/platform/latin1.h"

#include <gtest/gtest.h>

namespace {

TEST(Latin1, RoundTripsEveryByteAndReplacesWhatLatin1Lacks)
{
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += char(c);
    std::string utf8 = Platform::latin1ToUtf8(all.c_str());
    EXPECT_EQ(utf8.size(), 127u + 2 * 128u);
    EXPECT_EQ(Platform::utf8ToLatin1(utf8.c_str()), all);
    EXPECT_EQ(Platform::latin1ToUtf8("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(Platform::latin1ToUtf8(nullptr), "");

    struct Case { const char* utf8; const char* latin1; } cases[] = {
        {"\xE2\x82\xAC", "?"},        // euro sign: above U+00FF
        {"a\xF0\x9F\x98\x80z", "a?z"}, // four-byte sequence
        {"\xC3", "?"},               // cut sequence
        {"\xFFx", "?x"},             // not a lead byte
        {"", ""},
    };
    for (auto c : cases)
        EXPECT_EQ(Platform::utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
}

} // namespace
