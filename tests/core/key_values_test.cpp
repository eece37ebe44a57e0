// Key=value texts: writing and reading maps, comments, repeats, empty values and keys.
#include "engine/core/key_values.h"

#include <gtest/gtest.h>

namespace {

KeyValueMap parsed(const std::string& text)
{
    // The stale entry is missing from every expected map, which shows parseKeyValues clears the
    // map before it fills it.
    KeyValueMap map{{"stale", "entry"}};
    Strings::parseKeyValues(text, map);
    return map;
}

std::string formatted(const KeyValueMap& map)
{
    // Likewise, no expected text starts with "stale", so formatKeyValues replaces the output.
    std::string out = "stale";
    Strings::formatKeyValues(map, out);
    return out;
}

} // namespace

TEST(KeyValues, WritesEscapedLinesAndReadsThemBack)
{
    const KeyValueMap map{{"a", "x=y"}, {"b", "1;2"}};
    const std::string text = formatted(map);
    // '=' is written as "\equal" and ';' as "\coma". Lines are joined with '\n' and the last line
    // has no newline after it.
    EXPECT_EQ(text, "a=x\\equaly\nb=1\\coma2");
    EXPECT_EQ(parsed(text), map);

    // Every special byte in keys and values survives the round trip.
    const KeyValueMap awkward{{"k=*#;\\", "v\n=*#;\\x"}, {"", "empty key"}, {std::string("\0z", 2), "zero"}};
    EXPECT_EQ(parsed(formatted(awkward)), awkward);
}

TEST(KeyValues, LineBreaksInValuesStayOnOneLine)
{
    const std::string text = formatted({{"k", "a\nb\rc"}});
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // A carriage return comes back as a line feed.
    EXPECT_EQ(parsed(text), (KeyValueMap{{"k", "a\nb\nc"}}));
}

TEST(KeyValues, EmptyValuesAreNeitherWrittenNorRead)
{
    // Entries with empty values are skipped, and an empty map gives an empty text.
    EXPECT_EQ(formatted({{"a", ""}, {"b", "1"}, {"c", ""}}), "b=1");
    EXPECT_EQ(formatted({}), "");
    EXPECT_TRUE(parsed("k=\nnoequals").empty());
    EXPECT_TRUE(parsed("").empty());
}

TEST(KeyValues, ReadingRules)
{
    // In these cases a later repeat of a key wins, and '#' and ';' lines are comments. An empty
    // key is kept, a '\r' before the line break stays in the value, and the value starts after the
    // first '='. Escapes are decoded in keys as well.
    struct Case {
        std::string text;
        KeyValueMap expected;
    } cases[] = {
        {"k=1\nk=2", {{"k", "2"}}},
        {"k=1\n#k=2\n;k=3", {{"k", "1"}}},
        {"=v", {{"", "v"}}},
        {"k=v\r\n", {{"k", "v\r"}}},
        {"a=1\nb=2\n", {{"a", "1"}, {"b", "2"}}},
        {"a=1\n\n\nb=x=y", {{"a", "1"}, {"b", "x=y"}}},
        {"k\\equal=\\\\n", {{"k=", "\\\n"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

TEST(KeyValues, KeysInUnsignedByteOrder)
{
    const std::string text = formatted({{"\xE9t\xE9", "1"}, {"ab", "2"}, {"a", "3"}, {"b", "4"}});
    // Keys sort as unsigned bytes, so 0xE9 comes after every ASCII key.
    EXPECT_EQ(text, "a=3\nab=2\nb=4\n\xE9t\xE9=1");
}
