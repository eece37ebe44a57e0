// lua_script.h -- hosts one Lua 5.1 script in a bare state (no standard
// library): the host registers C functions, loads one chunk and runs it.
#pragma once
#include <lua.hpp>
#include <string>

class LuaScript {
public:
    LuaScript() = default;
    ~LuaScript();
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Closes the state, if any; not loaded.
    void close();
    // A new bare state in place of the old one; false when none could be made.
    bool create();
    bool isCreated() const { return state_ != nullptr; }
    bool isLoaded() const { return loaded_; }
    // Makes the function a global of the script; only between create and load.
    bool registerFunction(const std::string& name, lua_CFunction function);
    // Loads the text as the chunk; a failure keeps the state. Binary chunks are refused.
    bool loadString(const char* text);
    // Loads the file's text (up to its first zero byte) as the chunk; a missing,
    // empty or unloadable file closes the state and gives false.
    bool loadFile(const char* path);
    // Runs the loaded chunk in a protected call; false on a script error, without
    // a chunk, or when the chunk was already run (each run needs a new load).
    bool run();

    // Helpers for registered functions: false, 0, null or empty for a null
    // state, an index of 0, or a negative index below the stack.
    static int argCount(lua_State* state);
    // The argument when it is a boolean; false for any other type.
    static bool argBool(lua_State* state, int index);
    // The argument when it is a number or a numeric string; else 0.
    static double argNumber(lua_State* state, int index);
    static const void* argPointer(lua_State* state, int index);
    // The argument's text, up to its first zero byte, when it is a string or a number.
    static void argString(lua_State* state, int index, std::string& output);
    // Push a result; false for a null state or a full stack.
    static bool pushBool(lua_State* state, bool value);
    static bool pushNumber(lua_State* state, double value);
    static bool pushPointer(lua_State* state, void* value);
    static bool pushString(lua_State* state, const std::string& value);

private:
    // Clears the stack and loads the text; sets the loaded flags on success.
    bool loadText(const char* text);

    lua_State* state_ = nullptr;
    bool loaded_ = false;
    // The loaded chunk is still on the stack, not yet consumed by a run.
    bool chunkReady_ = false;
};
