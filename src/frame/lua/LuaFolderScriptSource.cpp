/*
 * Builds a reader over the stored root for each request and returns its result unchanged.
 */
#include "frame/lua/LuaFolderScriptSource.h"

#include "engine/lua/LuaFolderReader.h"

namespace Kiv {

std::optional<std::string> LuaFolderScriptSource::SpawnRawText(const std::string& assetPath) {
    return Engine::LuaFolderReader(_root).ReadFile(assetPath);
}

}  // namespace Kiv
