#pragma once
// For Lua bindings only: the asset type a script names at a stack index — a bound class table
// (TextAsset), its full or short name as text, or nothing for any asset.
#include <lua.hpp>

#include "engine/assets/AssetType.h"

namespace Engine {
const AssetType& LuaAssetTypeArg(lua_State* L, int idx);
}
