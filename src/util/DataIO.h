#pragma once
// The local data store: small UTF-8 text files under "<persistent data>/datastore" (the root is
// Engine::Application's persistent data path), read and
// written by name by the client and by Lua. Names may hold "/" for sub-folders; a name that could
// leave the store (absolute, "..", a drive, a backslash, a NUL) is refused and touches nothing.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv {

class DataIO {
public:
    // "{0}/datastore/{1}". Throws std::invalid_argument for a refused name.
    static std::string GetFilePath(std::string_view name);
    // The whole file, without its byte-order mark; none when it does not exist or cannot be read.
    static std::optional<std::string> Load(std::string_view name);
    // Writes text and "\n", appending or replacing (replacing is atomic). Never throws: failures
    // are logged. A new file starts with the UTF-8 byte-order mark.
    static void Save(std::string_view name, std::string_view text, bool append);
    static bool IsFileExist(std::string_view name);
    static bool IsDirectoryExist(std::string_view name);
    // File names directly inside the folder (sorted); throws when the folder is missing.
    static std::vector<std::string> GetAllFilesNameInDir(std::string_view name);
    static void CreateDirectory(std::string_view name);
    // Empties the folder, which itself stays; throws when it is missing.
    static void DelAllFoldersAndFiles(std::string_view name);
    static void DeleteFile(std::string_view name);
    // The folder must be empty; throws otherwise.
    static void DeleteDirectory(std::string_view name);

    // Whether a store name is acceptable: without its empty and "." segments it must pass
    // Engine::IsSafeRelativePath (relative, "/"-separated, no "..", no drive, no NUL, no
    // backslash). A name of the store root itself ("", ".") only where `allowRoot` says so.
    static bool IsValidName(std::string_view name, bool allowRoot = false);

private:
    static std::filesystem::path PathOf(std::string_view name, bool allowRoot);
};

}  // namespace Kiv
