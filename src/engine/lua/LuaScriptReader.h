#pragma once
// Where require and dofile read scripts from. The Lua host installs its loader (bundled script
// assets); tests serve a folder.
#include <optional>
#include <string>

namespace Engine {

class LuaScriptReader {
public:
    virtual ~LuaScriptReader() = default;
    // The bytes of the script file "name" ("Main.lua", "ui/Panel.lua"), or nullopt when missing.
    virtual std::optional<std::string> ReadFile(const std::string& name) = 0;
};

}  // namespace Engine
