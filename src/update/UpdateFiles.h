#pragma once
// The small files and names the hot update and the split downloader share: the three roots, the
// PatchTag, the version and package-kind files, the split record, list files and name checks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/ABList.h"

namespace Kiv {

struct UpdateFiles {
    // download root = persistent data + "resources", temp root = temporary cache + "resources",
    // built-in root = built-in files + "asset_bundle".
    static std::string DownloadRoot();
    static std::string TempRoot();
    static std::string BuiltInRoot();

    // "1.0.12" -> "1_0_12".
    static std::string PatchTag(std::string_view version);

    // Text of a file, nullopt when missing or unreadable.
    static std::optional<std::string> ReadText(const std::string& path);
    // Written whole through a temporary and a rename; throws std::runtime_error on failure, with
    // "No space left on device" in the message when the disk is full.
    static void WriteText(const std::string& path, std::string_view text);
    static bool IsDiskFull(const std::exception& e);

    // The split record: a JSON array of strings; empty when the file is missing.
    static std::vector<std::string> ReadSplitRecord(const std::string& path);
    static void WriteSplitRecord(const std::string& path, const std::vector<std::string>& record);
    static std::string SplitRecordJson(const std::vector<std::string>& record);

    // A list whose every bundle path is safe to use below a root; `bad` gets the first bad path.
    static bool ListNamesAreSafe(const ABList& list, std::string* bad = nullptr);

    // The patch version in use and whether split groups are in use (shown and read elsewhere).
    static std::string& version();
    static bool& isSplitPackage();

    // Lower-case hex MD5 of a file; nullopt when it cannot be read.
    static std::optional<std::string> Md5OfFile(const std::string& path);
    static std::string Md5OfBytes(std::string_view bytes);
};

}  // namespace Kiv
