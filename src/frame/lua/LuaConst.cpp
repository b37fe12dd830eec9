/*
 * Builds the script folder paths afresh from the application data path on each call, turning every
 * backslash into a forward slash.
 */
#include "frame/lua/LuaConst.h"

#include <algorithm>

#include "engine/app/Application.h"

namespace Kiv {

namespace {
std::string Slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}
}  // namespace

std::string LuaConst::luaDir() {
    return Slashes(Engine::Application::dataPath() + "/Code/Lua/");
}

std::string LuaConst::toluaDir() {
    return Slashes(Engine::Application::dataPath() + "/Code/ToLua/Lua");
}

}  // namespace Kiv
