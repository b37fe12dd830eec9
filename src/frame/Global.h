#pragma once
// A scratch table for Lua; the client itself never reads or writes it.
#include <optional>
#include <string>
#include <unordered_map>

namespace Kiv {

class Global {
public:
    static inline std::unordered_map<std::string, std::string> ShareVars;

    // Throws std::invalid_argument when the name is already present.
    static void AddValue(const std::string& name, const std::string& value);
    static std::optional<std::string> GetValue(const std::string& name);
    static void RemoveValue(const std::string& name) { ShareVars.erase(name); }
    static void ClearShareVars() { ShareVars.clear(); }
};

}  // namespace Kiv
