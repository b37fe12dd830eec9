// Util: files and folders, the single bundle load outside the bundle manager, free disk space.
#include <fnmatch.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/Files.h"
#include "engine/assets/AssetBundle.h"
#include "util/Debugger.h"
#include "util/Util.h"
#include "util/Utf8Text.h"

namespace Kiv {

namespace fs = std::filesystem;

namespace {

// Reads, writes, copies, lists and deletes files, loads one asset bundle from disk and reports
// free space. The existence tests take an error code and answer false on failure, while operations
// that change the disk throw. Both write methods go through WriteWhole, which insists that the
// parent folder is already there. LoadSingleAssetBundle prefers a downloaded bundle to the
// built-in one and opens it from a temporary copy. The only shared state is the replaceable
// free-space probe, which this mutex guards.
std::mutex g_probeMutex;
// While empty, GetFreeDiskSpace asks the file system through StatvfsFree. Read and replace it
// under g_probeMutex.
std::function<int64_t(const std::string&)> g_freeSpaceProbe;

// Makes a missing folder an exception instead of creating it. A bare name such as "a.txt" has an
// empty parent and passes, since it is relative to the working directory.
void RequireParent(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec))
        throw std::runtime_error("Could not find a part of the path '" + path + "'");
}

void WriteWhole(const std::string& path, std::string_view bytes) {
    RequireParent(path);
    std::string error;
    if (!Engine::WriteFileAtomic(path, bytes, &error))
        throw std::runtime_error("Could not write '" + path + "': " + error);
}

// CopyDirectory cuts paths by the length of this result, so the closing slash has to be there:
// "a\b" becomes "a/b/".
std::string WithSlashes(std::string p) {
    std::replace(p.begin(), p.end(), '\\', '/');
    if (!p.ends_with('/')) p += '/';
    return p;
}

// Joins byte pairs into UTF-16 units; an odd byte at the end is dropped. In little-endian order 41
// 00 becomes 0x0041. The bytes go through uint8_t because a negative char would spread its sign
// bits over the upper half.
std::u16string Utf16FromBytes(std::string_view bytes, bool bigEndian) {
    std::u16string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
        out += char16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return out;
}

// Lists one folder level. Directory iteration has no defined order, so the sort is what makes the
// results repeatable.
template <class F>
std::vector<fs::path> Sorted(const fs::path& dir, F keep) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (keep(e)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Depth first: the files of the subfolders come before those of the folder itself. Both filters
// look at the whole path, so a namePart found in a folder's name keeps everything below that
// folder. An empty namePart keeps every file.
void CollectFiles(const fs::path& dir, const std::string& namePart,
                  const std::optional<std::string>& ignored, std::vector<std::string>& out) {
    for (const auto& sub :
         Sorted(dir, [](const fs::directory_entry& e) { return e.is_directory(); }))
        CollectFiles(sub, namePart, ignored, out);
    for (const auto& file :
         Sorted(dir, [](const fs::directory_entry& e) { return e.is_regular_file(); })) {
        std::string name = file.generic_string();
        if (name.find(namePart) == std::string::npos) continue;
        // An empty ignored part counts as none, because searching for an empty string succeeds in
        // every path and would drop them all.
        if (ignored && !ignored->empty() && name.find(*ignored) != std::string::npos) continue;
        out.push_back(std::move(name));
    }
}

// A bundle name becomes a path below the client's folders: relative, "/"-separated, no "..".
bool IsSafeBundleName(std::string_view name) {
    // A NUL would end the path early in system calls that take C strings, so the name checked
    // would differ from the name opened.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound is inclusive so that a trailing slash is seen: for "ui/" the second round starts
    // at 3, the length, finds an empty part and refuses the name.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Counts the blocks available to ordinary users, widened to 64 bits before multiplying: 1000
// blocks of 4096 bytes give 4096000. The answer is -1 when the file system cannot be queried.
int64_t StatvfsFree(const std::string& path) {
    fs::path p = path.empty() ? fs::path(".") : fs::path(path);
    std::error_code ec;
    // The folder may not exist yet (a first download): ask the nearest one that does.
    while (!p.empty() && !fs::exists(p, ec)) p = p.parent_path();
    // A relative path of which no part exists shrinks to nothing, and then the working directory
    // is asked.
    if (p.empty()) p = ".";
    struct statvfs st {};
    if (::statvfs(p.c_str(), &st) != 0) return -1;
    return int64_t(st.f_bavail) * int64_t(st.f_frsize);
}

}  // namespace

std::string Util::ReadAllTextFromFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw std::runtime_error("Could not find file '" + path + "'");
    auto bytes = Engine::ReadFileBytes(path);
    if (!bytes) throw std::runtime_error("Could not read file '" + path + "'");
    // The view points into bytes, which has to stay alive until the return value has been built.
    std::string_view b = *bytes;
    // Text files are read by their byte-order mark, UTF-8 without one.
    if (b.starts_with("\xEF\xBB\xBF")) return std::string(b.substr(3));
    // The two mark bytes are cut off before conversion, otherwise they would turn into a character
    // at the start of the text.
    if (b.starts_with("\xFF\xFE")) return Utf8Text::FromUtf16(Utf16FromBytes(b.substr(2), false));
    if (b.starts_with("\xFE\xFF")) return Utf8Text::FromUtf16(Utf16FromBytes(b.substr(2), true));
    return *bytes;
}

void Util::WriteAllBytesFromFile(const std::string& path, std::string_view bytes) {
    WriteWhole(path, bytes);
}

void Util::WriteAllTextToFile(const std::string& path, std::string_view content) {
    WriteWhole(path, content);
}

bool Util::IsFileExist(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Util::IsDirectoryExist(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void Util::CreateDirectory(const std::string& path) {
    fs::create_directories(path);
}

// Deletes the whole tree. A path that is missing or is not a folder is left alone without an
// error, but a failing deletion throws.
void Util::RemoveDirectory(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) fs::remove_all(path);
}

// An existing target is refused, so a copy does not merge into older content. Folders are created
// only as files need them, which means empty source folders do not appear in the target.
void Util::CopyDirectory(const std::string& source, const std::string& target) {
    std::error_code ec;
    if (fs::exists(target, ec)) throw std::runtime_error("target " + target + "is exist");
    const std::string from = WithSlashes(source), to = WithSlashes(target);
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        if (!e.is_regular_file()) continue;
        // With source "a" and target "b", the file a/x/y.txt has the relative path x/y.txt, so
        // name is "a/x/y.txt" and dest "b/x/y.txt".
        std::string name = from + fs::relative(e.path(), from).generic_string();
        std::string dest = to + name.substr(from.size());
        fs::path folder = fs::path(dest).parent_path();
        if (!fs::exists(folder)) CreateDirectory(folder.string());
        fs::copy_file(e.path(), dest, fs::copy_options::skip_existing);
    }
}

void Util::DeleteFilesInDirectory(const std::string& folder, const std::string& searchPattern) {
    // Matches are collected first and removed afterwards, since it is unspecified whether a
    // running iteration notices deleted entries. The pattern is held against the file name alone,
    // so "*.txt" reaches into every subfolder; the folders themselves remain.
    std::vector<fs::path> doomed;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::string name = e.path().filename().string();
        if (::fnmatch(searchPattern.c_str(), name.c_str(), 0) == 0) doomed.push_back(e.path());
    }
    for (const auto& p : doomed) fs::remove(p);
}

std::vector<std::string> Util::GetFolderFiles(const std::string& folder,
                                              const std::string& namePart,
                                              const std::optional<std::string>& ignoredPart) {
    std::vector<std::string> out;
    // The folder is made absolute first, so both filters also see the part of the path above it.
    CollectFiles(fs::absolute(folder).lexically_normal(), namePart, ignoredPart, out);
    return out;
}

// Gives null for a refused name or a failed copy; otherwise the result is whatever the engine's
// loader returns.
std::shared_ptr<Engine::AssetBundle> Util::LoadSingleAssetBundle(const std::string& bundleName) {
    if (!IsSafeBundleName(bundleName)) {
        Debugger::LogError("LoadSingleAssetBundle: refused bundle name \"{0}\"", bundleName);
        return nullptr;
    }
    const std::string downloaded = resourcesPath() + "/" + bundleName;
    const std::string temporary = Engine::Application::temporaryCachePath() + "/Temp/" + bundleName;
    const std::string builtIn =
        Engine::Application::streamingAssetsPath() + "/asset_bundle/" + bundleName;
    std::string path = builtIn;
    try {
        if (IsFileExist(downloaded)) {
            // The engine reads an open bundle lazily, so it reads a copy that the update cannot
            // touch; the copy is renamed into place so a bundle opened earlier keeps its bytes.
            fs::path folder = fs::path(temporary).parent_path();
            if (!fs::exists(folder)) CreateDirectory(folder.string());
            // The copy lies beside its final name, so the rename stays within one file system. A
            // leftover from an interrupted attempt is simply overwritten.
            const std::string fresh = temporary + ".copy";
            fs::copy_file(downloaded, fresh, fs::copy_options::overwrite_existing);
            fs::rename(fresh, temporary);
            path = temporary;
        }
    } catch (const std::exception& e) {
        // A downloaded bundle that cannot be copied ends the load; the built-in one is not used in
        // its place.
        Debugger::LogError("LoadSingleAssetBundle: cannot copy {0}: {1}", downloaded, e.what());
        return nullptr;
    }
    const UtilHost& h = host();
    // A missing assetBundleEncry counts as encrypted. The offset is nonzero only if encryption is
    // on and a prefix length is supplied; otherwise the engine reads from the first byte.
    bool encrypted = h.assetBundleEncry ? h.assetBundleEncry() : true;
    uint64_t offset = encrypted && h.bundlePrefixLength ? h.bundlePrefixLength(bundleName) : 0;
    return Engine::AssetBundle::LoadFromFile(path, offset);
}

int64_t Util::GetFreeDiskSpace(const std::string& path) {
    // The probe is copied under the lock and called after its release. A probe that itself calls
    // SetFreeDiskSpaceProbe would otherwise deadlock, and a slow one would hold up other threads.
    std::function<int64_t(const std::string&)> probe;
    {
        std::lock_guard lock(g_probeMutex);
        probe = g_freeSpaceProbe;
    }
    return probe ? probe(path) : StatvfsFree(path);
}

// Passing an empty function restores the file-system query.
void Util::SetFreeDiskSpaceProbe(std::function<int64_t(const std::string&)> probe) {
    std::lock_guard lock(g_probeMutex);
    g_freeSpaceProbe = std::move(probe);
}

}  // namespace Kiv
