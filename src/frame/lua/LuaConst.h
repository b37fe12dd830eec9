#pragma once
// Editor-time script folders of the binding layer, set once; the running client reads none of
// them (scripts come from bundles).
#include <string>

namespace Kiv {

class LuaConst {
public:
    // Application data path + "/Code/Lua/" ("\" written as "/").
    static std::string luaDir();
    // The binding layer's own scripts under the application data path.
    static std::string toluaDir();
    static constexpr const char* osDir = "Android";
};

}  // namespace Kiv
