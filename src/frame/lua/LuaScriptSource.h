#pragma once
// Where the client's script loader gets bundled script assets from: the resource manager's raw
// text assets ("Assets/Code/BundleLua/Main.lua.bytes"). The resource manager serves it once it is
// up; tests serve a folder (LuaFolderScriptSource).
#include <memory>
#include <optional>
#include <string>

namespace Kiv {

class LuaScriptSource {
public:
    virtual ~LuaScriptSource() = default;
    // The raw bytes of the text asset at assetPath, or nullopt when there is none (or the asset is
    // not a text asset).
    virtual std::optional<std::string> SpawnRawText(const std::string& assetPath) = 0;
};

}  // namespace Kiv
