#pragma once
// Small key-value preferences (int, float, string) kept in "playerprefs.json" under the
// persistent data folder. Changes stay in memory until Save, which the application also runs when
// it pauses or quits; the file is replaced atomically, so a crash while saving leaves the previous
// file whole. A key holds one type: reading it as another type gives the default.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine {

class PlayerPrefs {
public:
    static constexpr const char* kFileName = "playerprefs.json";

    static void SetInt(const std::string& key, int32_t value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes pending changes; true when the file holds them (or nothing was pending).
    static bool Save();

    // Forgets unsaved changes and reads the file again (also done by itself when the persistent
    // folder changes).
    static void Reload();

    static std::filesystem::path FilePath();
};

}  // namespace Engine
