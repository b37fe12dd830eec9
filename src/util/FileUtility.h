#pragma once
// Files addressed by asset-relative paths (paths holding the folder name "Assets"), resolved
// against the resources root: the streaming-assets folder in the editor, the persistent data
// folder on the phones, nothing elsewhere. Errors of the file system reach the caller.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Kiv {

class FileUtility {
public:
    // Computed once and cached (with "\" turned into "/"); empty, and computed again on the next
    // call, on platforms that are neither an editor nor a phone.
    static std::string GetResourcesRootPath();
    // Forgets the cached root (tests, a change of roots).
    static void ResetResourcesRootPath();

    // Drops everything up to and including the first "Assets" (the "/" after it stays), turns "\"
    // into "/", and puts the resources root in front unless the result already holds it.
    static std::string PathToFullPath(std::string_view path);
    // The part from the first "Assets" on, or the path unchanged.
    static std::string PathToAssetsPath(std::string_view path);

    static bool FileExists(std::string_view assetPath);
    // The whole file, or "" when it does not exist.
    static std::string LoadFileText(std::string_view assetPath);
    // The file read into a new T through its JSON reader (from_json); none for an empty or missing
    // path or an empty file. A malformed file raises the parser's error.
    template <class T>
    static std::optional<T> LoadObjects(std::string_view assetPath) {
        if (assetPath.empty()) return std::nullopt;
        std::string text = LoadFileText(assetPath);
        if (text.empty()) return std::nullopt;
        return nlohmann::json::parse(text).get<T>();
    }
    // Creates or replaces the file when it is missing or `overwrite` is set, else appends; writes
    // the text and "\n". Replacing is atomic. Always true; write failures raise.
    static bool SaveFile(std::string_view path, std::string_view text, bool overwrite);
    // "" when the file is missing, else the asset path of its folder.
    static std::string GetDirPath(std::string_view assetPath);
    // First file (folder and sub-folders) with the extension whose name equals `fileName` (+ the
    // extension when `exact`) or contains it; "" when none or the folder is missing.
    static std::string FindAssetsPath(std::string_view folder, std::string_view fileName,
                                      std::string_view extension, bool exact);
    // First template file below `root` whose name holds the filter names in the given order.
    static std::string SearchDirFilePath(std::string_view root, std::string_view filterName,
                                         const std::vector<std::string>& furtherNames = {});
    // First template file whose name holds `name`, in the top folder only or in all sub-folders.
    static std::string GetFileInDir(std::string_view folder, std::string_view name,
                                    bool allDirectories);
    // Full paths of the files with the extension in "<data path>/<folder>" and its sub-folders.
    static std::vector<std::string> FindFilesByExtName(std::string_view folder,
                                                       std::string_view extension);

    // Wildcard match of a file name: "*" any run of characters, "?" one character.
    static bool MatchPattern(std::string_view pattern, std::string_view name);
};

}  // namespace Kiv
