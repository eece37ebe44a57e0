// LuaScript: the bare state, registration before the load, loading from text
// and files, protected runs, and the helpers registered functions use.
#include "engine/core/lua_script.h"
#include "tests/memory_short.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// What the registered "record" function saw at its last call.
struct Seen {
    int count = -1;
    bool flag = false;
    double number = -1;
    std::string text = "unset";
    const void* pointer = nullptr;
    bool numberAsBool = true;
};
// The shared record of calls; the fixture resets it before each test.
Seen g_seen;
int g_marker = 0;

// Reads arguments 1 to 4 as bool, number, string and pointer, then reads argument 2 again as a
// bool.
int record(lua_State* L)
{
    g_seen.count = LuaScript::argCount(L);
    g_seen.flag = LuaScript::argBool(L, 1);
    g_seen.number = LuaScript::argNumber(L, 2);
    LuaScript::argString(L, 3, g_seen.text);
    g_seen.pointer = LuaScript::argPointer(L, 4);
    g_seen.numberAsBool = LuaScript::argBool(L, 2);
    return 0;
}

int give(lua_State* L)
{
    LuaScript::pushBool(L, true);
    LuaScript::pushNumber(L, 12.5);
    LuaScript::pushString(L, "given");
    LuaScript::pushPointer(L, &g_marker);
    // The return value tells Lua how many of the pushed values are results: all four.
    return 4;
}

class LuaTest : public ::testing::Test {
protected:
    // Both functions are registered before any load, because registration is refused once a script
    // is loaded.
    void SetUp() override
    {
        g_seen = Seen();
        ASSERT_TRUE(script.create());
        ASSERT_TRUE(script.registerFunction("record", record));
        ASSERT_TRUE(script.registerFunction("give", give));
    }
    std::string file(const std::string& bytes)
    {
        // Every call writes the same script.lua, overwriting the last one.
        std::string path = dir.file("script.lua");
        TempDir::write(path, bytes);
        return path;
    }
    TempDir dir;
    LuaScript script;
};

TEST_F(LuaTest, RegisteredFunctionsTakeArgumentsAndGiveResults)
{
    ASSERT_TRUE(script.loadString("local b, n, s, p = give() record(b, n, s, p)"));
    EXPECT_TRUE(script.isLoaded());
    ASSERT_TRUE(script.run());
    EXPECT_EQ(g_seen.count, 4);
    EXPECT_TRUE(g_seen.flag);
    EXPECT_EQ(g_seen.number, 12.5);
    EXPECT_EQ(g_seen.text, "given");
    EXPECT_EQ(g_seen.pointer, &g_marker);
    // The number 12.5 read as a bool gives false, so only real booleans count.
    EXPECT_FALSE(g_seen.numberAsBool); // numbers are not booleans
}

// The number 1 reads as a false bool. The text '42' reads as the number 42 and the number 7 reads
// as the text "7". A number has no pointer. A table reads as number 0 and text "" but has an
// address.
TEST_F(LuaTest, ArgumentsAreNotConvertedExceptNumericText)
{
    ASSERT_TRUE(script.loadString("record(1, '42', 7)"));
    ASSERT_TRUE(script.run());
    EXPECT_FALSE(g_seen.flag);
    EXPECT_EQ(g_seen.number, 42);
    EXPECT_EQ(g_seen.text, "7");
    EXPECT_EQ(g_seen.pointer, nullptr);
    ASSERT_TRUE(script.loadString("record({}, {}, {}, {})"));
    ASSERT_TRUE(script.run());
    EXPECT_EQ(g_seen.number, 0);
    EXPECT_EQ(g_seen.text, "");
    EXPECT_NE(g_seen.pointer, nullptr); // a table has an address
}

TEST(LuaHelpers, NullStateAndIndexZero)
{
    // On a null state argString clears the text, the other readers return zero or null, and every
    // push returns false.
    std::string text = "old";
    LuaScript::argString(nullptr, 1, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(LuaScript::argCount(nullptr), 0);
    EXPECT_FALSE(LuaScript::argBool(nullptr, 1));
    EXPECT_EQ(LuaScript::argNumber(nullptr, 1), 0);
    EXPECT_EQ(LuaScript::argPointer(nullptr, 1), nullptr);
    EXPECT_FALSE(LuaScript::pushBool(nullptr, true));
    EXPECT_FALSE(LuaScript::pushNumber(nullptr, 1));
    EXPECT_FALSE(LuaScript::pushPointer(nullptr, nullptr));
    EXPECT_FALSE(LuaScript::pushString(nullptr, "x"));
    lua_State* L = luaL_newstate();
    lua_pushnumber(L, 3);
    EXPECT_EQ(LuaScript::argNumber(L, 0), 0);
    EXPECT_EQ(LuaScript::argNumber(L, -1), 3);
    // A negative index counts down from the top of the stack. Index 0, or an index below the
    // stack, reads as 0.
    EXPECT_EQ(LuaScript::argNumber(L, -5), 0); // below the stack
    lua_close(L);
}

TEST_F(LuaTest, RegistrationOnlyBetweenCreateAndLoad)
{
    // An empty name or a null function is refused. Registering after a load is refused, and a
    // LuaScript never created refuses registration, loading and running.
    EXPECT_FALSE(script.registerFunction("", record));
    EXPECT_FALSE(script.registerFunction("none", nullptr));
    ASSERT_TRUE(script.loadString("late()"));
    EXPECT_FALSE(script.registerFunction("late", record));
    EXPECT_FALSE(script.run()); // "late" was never registered
    LuaScript none;
    EXPECT_FALSE(none.registerFunction("record", record));
    EXPECT_FALSE(none.loadString("x = 1"));
    EXPECT_FALSE(none.run());
}

TEST_F(LuaTest, NoStandardLibrary)
{
    // Without the standard library print is nil and the call fails. Reading string just gives nil,
    // while string.len indexes nil and fails.
    ASSERT_TRUE(script.loadString("print('hello')"));
    EXPECT_FALSE(script.run());
    ASSERT_TRUE(script.loadString("local t = string"));
    EXPECT_TRUE(script.run());
    ASSERT_TRUE(script.loadString("string.len('x')"));
    EXPECT_FALSE(script.run());
}

TEST_F(LuaTest, ErrorsAndRepeatedRuns)
{
    EXPECT_FALSE(script.run()); // nothing loaded
    // A syntax error leaves the state created but with nothing loaded. Empty text, null text and a
    // chunk starting with the escape byte are refused.
    EXPECT_FALSE(script.loadString("x = = 1"));
    EXPECT_TRUE(script.isCreated());
    EXPECT_FALSE(script.isLoaded());
    EXPECT_FALSE(script.loadString(""));
    EXPECT_FALSE(script.loadString(nullptr));
    EXPECT_FALSE(script.loadString("\033Lua binary"));

    ASSERT_TRUE(script.loadString("error('boom')"));
    EXPECT_FALSE(script.run());
    // The error message left on the stack is never taken for a chunk.
    EXPECT_FALSE(script.run());
    ASSERT_TRUE(script.loadString("return give"));
    EXPECT_TRUE(script.run());
    EXPECT_FALSE(script.run()); // the chunk was consumed; its result is not run
    ASSERT_TRUE(script.loadString("record(true)"));
    EXPECT_TRUE(script.run());
    EXPECT_EQ(g_seen.count, 1);
}

TEST_F(LuaTest, LoadFile)
{
    // The script ends at the zero byte: "record(true, 5)" is 15 bytes, and the zero and 7 more
    // bytes make 23, which are ignored.
    ASSERT_TRUE(script.loadFile(file(std::string("record(true, 5)\0garbage", 23)).c_str()));
    ASSERT_TRUE(script.run());
    EXPECT_EQ(g_seen.number, 5);

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"syntax error", "x = = 1"},
        {"empty", ""},
        {"zero first", std::string("\0x = 1", 6)},
        {"binary chunk", "\033Lua"},
    };
    for (const Case& c : cases) {
        // A failed loadFile closes the state, so each case creates a new one first.
        ASSERT_TRUE(script.create());
        EXPECT_FALSE(script.loadFile(file(c.bytes).c_str())) << c.name;
        EXPECT_FALSE(script.isCreated()) << c.name; // a failed file load closes the state
    }
    ASSERT_TRUE(script.create());
    EXPECT_FALSE(script.loadFile(dir.file("missing.lua").c_str()));
    EXPECT_FALSE(script.isCreated());
    EXPECT_FALSE(script.loadFile(file("x = 1").c_str())); // no state

    // A script larger than the memory the process may take fails as an unreadable one does.
    const std::string big = file("record(true, 7) --" + std::string(5000, '-'));
    ASSERT_TRUE(script.create());
    {
        MemoryShort shortOf(4000);
        EXPECT_FALSE(script.loadFile(big.c_str()));
        EXPECT_FALSE(script.isCreated());
    }
    ASSERT_TRUE(script.create());
    ASSERT_TRUE(script.loadFile(big.c_str()));
}

} // namespace
