#pragma once
// Serves scripts from a folder on disk (tools and tests). Names are relative, "/"-separated
// (backslashes are turned into "/"); a name with "..", a drive, a NUL or a leading "/" is refused.
#include <filesystem>

#include "engine/lua/LuaScriptReader.h"

namespace Engine {

class LuaFolderReader : public LuaScriptReader {
public:
    explicit LuaFolderReader(std::filesystem::path root) : _root(std::move(root)) {}
    std::optional<std::string> ReadFile(const std::string& name) override;
    const std::filesystem::path& root() const { return _root; }

private:
    std::filesystem::path _root;
};

}  // namespace Engine
