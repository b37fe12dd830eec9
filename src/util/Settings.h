#pragma once
// Deployment settings: keys and secrets that are not built into the client (error-report keys,
// the game connection's RSA key pair, the image-cache scramble mask, ...). They come from the JSON
// object "Setting.txt" of the application package, overridden member by member by a
// "Setting.txt" in the persistent data folder. Safe to read from any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Kiv {

class Settings {
public:
    static constexpr std::string_view kFileName = "Setting.txt";

    // Replaces the held settings with those of the two files (either may be missing). A file that
    // is not a JSON object is logged and ignored; the other file still applies.
    static void Load(const std::filesystem::path& packageDir, const std::filesystem::path& dataDir);

    // A string member, or `defaultValue` when absent or not a string.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // A numeric member, or `defaultValue` when absent or not a number.
    static double GetNumber(std::string_view key, double defaultValue = 0);
    static bool Has(std::string_view key);

    // For the program's command line and tests.
    static void Set(std::string_view key, std::string_view value);
    static void Clear();
};

}  // namespace Kiv
