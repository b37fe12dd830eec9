#pragma once
// The client's script loader: require, dofile and the entry script read bundled script assets.
// A script name N is the text asset Util.CombinePath("Assets/Code/BundleLua", N + ".bytes")
// ("\" in N read as "/"), obtained from the resource manager's raw text assets. Only in the
// editor without bundles does it search the editor's script folder instead.
#include <memory>
#include <optional>
#include <string>

#include "engine/lua/LuaScriptReader.h"
#include "frame/lua/LuaScriptSource.h"

namespace Kiv {

class LuaFileLoader : public Engine::LuaScriptReader {
public:
    std::optional<std::string> ReadFile(const std::string& name) override;
    // The bundled script: an error when the source has no such text asset (no fallback).
    std::string LoadBundelFile(const std::string& name);
    // Readers with no caller in the client: the built-in resource "lua/<name>", the downloaded
    // "lua/<name>" in the persistent resources, the test folder "tempTestLua". nullopt when absent.
    std::optional<std::string> ReadResourceFile(const std::string& name);
    std::optional<std::string> ReadDownLoadFile(const std::string& name);
    std::optional<std::string> ReadTempTestFile(const std::string& name);
    void Dispose() {}

    // The asset path of a script name.
    static std::string AssetPathOf(const std::string& name);
    // Where bundled scripts come from (the resource manager, or a test folder).
    static void SetScriptSource(std::shared_ptr<LuaScriptSource> source);
    static std::shared_ptr<LuaScriptSource> scriptSource();
};

}  // namespace Kiv
