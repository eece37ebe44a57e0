// lua_script.cpp -- the bare Lua state, its one chunk and the argument and
// result helpers of registered functions.
#include "engine/core/lua_script.h"

#include "engine/core/files.h"

namespace {

// Index 0 and negative indices below the stack name no argument.
bool usable(lua_State* state, int index)
{
    return state != nullptr && index != 0 && (index > 0 || -index <= lua_gettop(state));
}

} // namespace

LuaScript::~LuaScript() { close(); }

void LuaScript::close()
{
    if (state_ != nullptr)
        lua_close(state_);
    state_ = nullptr;
    loaded_ = false;
    chunkReady_ = false;
}

bool LuaScript::create()
{
    close();
    state_ = luaL_newstate(); // no library opened, not even the base library
    return state_ != nullptr;
}

bool LuaScript::registerFunction(const std::string& name, lua_CFunction function)
{
    if (state_ == nullptr || loaded_ || function == nullptr || name.empty())
        return false;
    lua_pushcclosure(state_, function, 0);
    lua_setfield(state_, LUA_GLOBALSINDEX, name.c_str());
    return true;
}

bool LuaScript::loadText(const char* text)
{
    loaded_ = false;
    chunkReady_ = false;
    // Whatever an earlier run left (results, an error message) must not be
    // mistaken for the chunk.
    lua_settop(state_, 0);
    // Precompiled chunks are not checked by Lua 5.1 and can corrupt memory.
    if (text[0] == LUA_SIGNATURE[0])
        return false;
    if (luaL_loadstring(state_, text) != 0)
        return false;
    loaded_ = true;
    chunkReady_ = true;
    return true;
}

bool LuaScript::loadString(const char* text)
{
    loaded_ = false;
    chunkReady_ = false;
    if (state_ == nullptr || text == nullptr || *text == '\0')
        return false;
    return loadText(text);
}

bool LuaScript::loadFile(const char* path)
{
    if (state_ == nullptr)
        return false;
    // A file that cannot be read whole, or held in memory, fails as a missing one does.
    std::string bytes;
    if (path == nullptr || !Files::readFile(path, bytes) || bytes[0] == '\0') {
        close();
        return false;
    }
    if (!loadText(bytes.c_str())) { // the text ends at the file's first zero byte
        close();
        return false;
    }
    return true;
}

bool LuaScript::run()
{
    if (state_ == nullptr || !loaded_ || !chunkReady_)
        return false;
    // The call consumes the chunk; its results or error message stay on the stack.
    chunkReady_ = false;
    return lua_pcall(state_, 0, LUA_MULTRET, 0) == 0;
}

int LuaScript::argCount(lua_State* state) { return state != nullptr ? lua_gettop(state) : 0; }

bool LuaScript::argBool(lua_State* state, int index)
{
    return usable(state, index) && lua_type(state, index) == LUA_TBOOLEAN && lua_toboolean(state, index) != 0;
}

double LuaScript::argNumber(lua_State* state, int index)
{
    return usable(state, index) && lua_isnumber(state, index) ? double(lua_tonumber(state, index)) : 0.0;
}

const void* LuaScript::argPointer(lua_State* state, int index)
{
    return usable(state, index) ? lua_topointer(state, index) : nullptr;
}

void LuaScript::argString(lua_State* state, int index, std::string& output)
{
    output.clear();
    if (usable(state, index) && lua_isstring(state, index))
        output = lua_tostring(state, index);
}

bool LuaScript::pushBool(lua_State* state, bool value)
{
    if (state == nullptr || !lua_checkstack(state, 1))
        return false;
    lua_pushboolean(state, value ? 1 : 0);
    return true;
}

bool LuaScript::pushNumber(lua_State* state, double value)
{
    if (state == nullptr || !lua_checkstack(state, 1))
        return false;
    lua_pushnumber(state, lua_Number(value));
    return true;
}

bool LuaScript::pushPointer(lua_State* state, void* value)
{
    if (state == nullptr || !lua_checkstack(state, 1))
        return false;
    lua_pushlightuserdata(state, value);
    return true;
}

bool LuaScript::pushString(lua_State* state, const std::string& value)
{
    if (state == nullptr || !lua_checkstack(state, 1))
        return false;
    lua_pushstring(state, value.c_str());
    return true;
}
