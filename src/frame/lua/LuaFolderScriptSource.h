#pragma once
// Serves script assets from a folder: the asset "Assets/Code/BundleLua/ui/Panel.lua.bytes" is the
// file root/Assets/Code/BundleLua/ui/Panel.lua.bytes. Paths with ".." or a leading "/" are refused.
#include <filesystem>

#include "frame/lua/LuaScriptSource.h"

namespace Kiv {

class LuaFolderScriptSource : public LuaScriptSource {
public:
    explicit LuaFolderScriptSource(std::filesystem::path root) : _root(std::move(root)) {}
    std::optional<std::string> SpawnRawText(const std::string& assetPath) override;

private:
    std::filesystem::path _root;
};

}  // namespace Kiv
