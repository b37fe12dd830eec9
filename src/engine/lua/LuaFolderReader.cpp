/*
 * Normalises a script name, rejects names of a forbidden form with an exception, and reads the
 * file's bytes unchanged, returning nullopt when it cannot be opened.
 */
#include "engine/lua/LuaFolderReader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Engine {

std::optional<std::string> LuaFolderReader::ReadFile(const std::string& name) {
    std::string rel = name;
    for (char& c : rel)
        if (c == '\\') c = '/';
    bool bad = rel.empty() || rel.front() == '/' || rel.find('\0') != std::string::npos ||
               (rel.size() > 1 && rel[1] == ':');
    // Checks whole path parts, so "a/../b" is refused at its second part while "a..b" passes as an
    // ordinary name.
    for (size_t start = 0; !bad && start <= rel.size();) {
        size_t slash = rel.find('/', start);
        std::string part =
            rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") bad = true;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (bad) throw std::invalid_argument("bad script name '" + name + "'");
    std::ifstream in(_root / rel, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace Engine
