/*
 * Supplies the update code with its directory roots, whole-file text access, the split record as
 * JSON, bundle name checks and MD5 digests. Reading reports failure through an empty result, while
 * WriteText throws, and WriteSplitRecord passes that throw on. Nothing is stored here: the version
 * and the package flag live in Util and are handed out by reference, so assigning through them
 * changes the shared value.
 */
#include "update/UpdateFiles.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/Files.h"
#include "util/Util.h"

namespace Kiv {

std::string UpdateFiles::DownloadRoot() {
    return Engine::Application::persistentDataPath() + "/resources";
}
std::string UpdateFiles::TempRoot() {
    return Engine::Application::temporaryCachePath() + "/resources";
}
std::string UpdateFiles::BuiltInRoot() {
    return Engine::Application::streamingAssetsPath() + "/asset_bundle";
}

std::string UpdateFiles::PatchTag(std::string_view version) {
    std::string tag(version);
    for (auto& c : tag)
        if (c == '.') c = '_';
    return tag;
}

std::optional<std::string> UpdateFiles::ReadText(const std::string& path) {
    return Engine::ReadFileBytes(path);
}

void UpdateFiles::WriteText(const std::string& path, std::string_view text) {
    std::string error;
    if (!Engine::WriteFileAtomic(path, text, &error)) throw std::runtime_error(error);
}

// Matches on the message because WriteText carries the cause only as text; rewording that message
// on the way up would break the test.
bool UpdateFiles::IsDiskFull(const std::exception& e) {
    return std::string_view(e.what()).find("No space left") != std::string_view::npos;
}

std::vector<std::string> UpdateFiles::ReadSplitRecord(const std::string& path) {
    std::vector<std::string> record;
    auto text = ReadText(path);
    if (!text) return record;
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // fails the array check below and so yields an empty record.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_array()) return record;
    // Elements that are not strings are skipped, so ["a", 3, "b"] reads as a, b.
    for (const auto& v : doc)
        if (v.is_string()) record.push_back(v.get<std::string>());
    return record;
}

std::string UpdateFiles::SplitRecordJson(const std::vector<std::string>& record) {
    return nlohmann::json(record).dump(1, '\t');
}

void UpdateFiles::WriteSplitRecord(const std::string& path,
                                   const std::vector<std::string>& record) {
    WriteText(path, SplitRecordJson(record));
}

// Stops at the first rejected path. An empty list passes, and `bad` is left untouched on success.
bool UpdateFiles::ListNamesAreSafe(const ABList& list, std::string* bad) {
    for (const auto& [name, info] : list.files) {
        if (!Engine::IsSafeRelativePath(name)) {
            if (bad) *bad = name;
            return false;
        }
    }
    return true;
}

std::string& UpdateFiles::version() {
    return Util::version;
}

bool& UpdateFiles::isSplitPackage() {
    return Util::isSplitPackage;
}

std::string UpdateFiles::Md5OfBytes(std::string_view bytes) {
    return Util::md5(bytes);
}

std::optional<std::string> UpdateFiles::Md5OfFile(const std::string& path) {
    try {
        return Util::md5file(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace Kiv
