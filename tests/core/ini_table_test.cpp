// The INI dialect: parsing byte by byte, first value wins, lookups with defaults.
#include "engine/core/ini_table.h"

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

namespace {

// Renders the whole table as "name{key=value;...}" for compact expectations.
std::string dump(const IniTable& t)
{
    // Sections print in table order and entries in stored order. The unnamed top section prints as
    // "{...}" and an empty table prints as "".
    std::string s;
    for (const auto& sec : t.sections()) {
        s += sec.name + "{";
        for (const auto& e : sec.entries)
            s += e.key + "=" + e.value + ";";
        s += "}";
    }
    return s;
}

// In these cases CR, LF and CRLF all end a line. A repeated key keeps its first value. Lines
// starting with '#' or ';', lines with an empty key, an empty value or no '=', are dropped. Spaces
// and tabs stay part of keys and values. A header must start with '[' and end with ']', and
// otherwise the line is dropped. A repeated header merges into the earlier section. Section names
// keep their brackets, and sections with no entries do not appear.
TEST(IniTable, ParsesAsTheDialectSays)
{
    struct Case { const char* text; const char* table; } cases[] = {
        {"a=1\nb=2", "{a=1;b=2;}"},
        {"a=1\r\na=2\r\n", "{a=1;}"},
        {"a=1\rb=2\r", "{a=1;b=2;}"},
        {"[S]\nk=v", "[S]{k=v;}"},
        {"#k=v\n;k=v\nk=\n=v\nnovalue\n", ""},
        {"k = v", "{k = v;}"},
        {"x=1\n[S\nk=v", "{x=1;k=v;}"},
        {"k=a=b", "{k=a=b;}"},
        {"[S]\na=1\n[T]\nb=2\n[S]\nc=3", "[S]{a=1;c=3;}[T]{b=2;}"},
        {"[a = b]\nk=v", "[a = b]{k=v;}"},
        {"[x=y\nk=v", "{k=v;}"},
        {"[S]\nk]\nx=1", "[S]{x=1;}"}, // a line ending in ']' is no header unless it starts with '['
        {"[]\nk=v", "[]{k=v;}"},
        {"k=\tv \n", "{k=\tv ;}"},
        {"[S]", ""},
        {"\n\n\r", ""},
    };
    for (auto c : cases) {
        IniTable t;
        EXPECT_TRUE(t.parse(c.text)) << c.text;
        EXPECT_EQ(dump(t), c.table) << c.text;
    }
}

// A section is looked up by its name wrapped in brackets, so "S" finds "[S]" while "[S]" and "s"
// do not. A null or empty section means the top section, never "[]". Keys must match exactly,
// trailing space included. A null default gives "", and a null or empty key gives the default.
TEST(IniTable, Lookups)
{
    IniTable t;
    ASSERT_TRUE(t.parse("top=T\nk =spaced\n[S]\nk=v\n[]\ne=hidden"));
    struct Case { const char* section; const char* key; const char* def; const char* out; } cases[] = {
        {"S", "k", "d", "v"},
        {"[S]", "k", "d", "d"},
        {"s", "k", "d", "d"},
        {nullptr, "top", "d", "T"},
        {"", "top", "d", "T"},
        {"S", "top", "d", "d"},
        {nullptr, "k", "d", "d"},
        {nullptr, "k ", "d", "spaced"},
        {"S", "missing", nullptr, ""},
        {"S", nullptr, "d", "d"},
        {"S", "", "d", "d"},
        {"", "e", "d", "d"}, // '[]' is reachable by no lookup
    };
    for (auto c : cases) {
        // Starting from "junk" shows that lookup replaces the output and does not append to it.
        std::string out = "junk";
        t.lookup(c.section, c.key, c.def, out);
        EXPECT_EQ(out, c.out) << (c.section ? c.section : "(null)") << "/" << (c.key ? c.key : "(null)");
        EXPECT_EQ(t.value(c.section, c.key, c.def), c.out);
    }
    std::string out;
    // The three-argument form searches the top section, with key "top" and default "d".
    t.lookup("top", "d", out);
    EXPECT_EQ(out, "T");
    EXPECT_EQ(t.value(std::string("S"), std::string("k"), std::string("d")), "v");
    EXPECT_EQ(t.value(std::string(), std::string("top"), std::string("d")), "T");
}

// add drops entries with an empty value or a key starting with '#'. It keeps the first value for a
// key, and it takes the section name in brackets, which "X" then finds.
TEST(IniTable, AddAndClear)
{
    IniTable t;
    EXPECT_TRUE(t.isEmpty());
    t.add("", "k", "");
    t.add("", "#c", "v");
    EXPECT_TRUE(t.isEmpty());
    t.add("[X]", "k", "1");
    t.add("[X]", "k", "2");
    EXPECT_EQ(t.value("X", "k", ""), "1");
    t.clear();
    EXPECT_TRUE(t.isEmpty());

    // An empty text empties the table and says so.
    ASSERT_TRUE(t.parse("a=1"));
    // parsing an empty text returns false and leaves the table empty, dropping what the earlier
    // parse put in it.
    EXPECT_FALSE(t.parse(""));
    EXPECT_TRUE(t.isEmpty());
}

TEST(IniTable, LoadsFromFile)
{
    TempDir temp;
    const std::string path = temp.file("texts.ini");
    // The 0xE9 byte comes back unchanged, so the loader does not convert the text.
    TempDir::write(path, "[Main]\nname=T\xE9l\nzero=a");
    IniTable t;
    ASSERT_TRUE(t.load(path.c_str()));
    EXPECT_EQ(t.value("Main", "name", ""), "T\xE9l");
    TempDir::write(path, "");
    // A file with no bytes fails like a missing one and still leaves the table empty.
    EXPECT_FALSE(t.load(path.c_str()));
    EXPECT_TRUE(t.isEmpty());
    std::filesystem::remove(path);
    EXPECT_FALSE(t.load(path.c_str()));
    EXPECT_FALSE(t.load(nullptr));
}

} // namespace
