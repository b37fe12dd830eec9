/*
 * Supplies the two halves of a protected call: the handler pushed beneath the function, and the
 * conversion of a failure into LuaError.
 */
#include "engine/lua/LuaFunction.h"

#include "engine/lua/LuaInternal.h"

namespace Engine::LuaDetail {

int PushErrorHandler(lua_State* L) {
    PushRegistry(L, &kTracebackKey);
    return lua_gettop(L);
}

LuaError PopError(lua_State* L, int status) {
    std::string text;
    if (const char* s = lua_tostring(L, -1))
        text = s;
    else
        text = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    lua_pop(L, 1);
    if (status == LUA_ERRMEM) return LuaError("not enough memory", "");
    static const std::string kMark = "\nstack traceback:";
    size_t at = text.find(kMark);
    if (at == std::string::npos) return LuaError(text, "");
    // For "boom\nstack traceback:..." the message is "boom"; at + 1 skips the newline so the
    // traceback starts with its heading.
    return LuaError(text.substr(0, at), text.substr(at + 1));
}

}  // namespace Engine::LuaDetail
