#pragma once
// A Lua file list ("lua_list.json"): per file name its MD5 text, size and flag. The client makes
// and reads none; the types exist for the tools that share them.
#include <cstdint>
#include <map>
#include <string>

#include "frame/lua/LuaFileInfo.h"

namespace Kiv {

class LuaList {
public:
    static constexpr const char* kLuaListFileName = "lua_list.json";
    std::map<std::string, LuaFileInfo> files;
};

}  // namespace Kiv
