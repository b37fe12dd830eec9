/*
 * Maps asset paths to real files and reads, writes and searches them. Reads and most searches go
 * through PathToFullPath, which relies on the cached resources root, and the searches then walk
 * folders with Collect and filter names with MatchPattern. Search results are cut back to asset
 * form by PathToAssetsPath. SaveFile and FindFilesByExtName do not use that root: the first takes
 * its path as given, the second starts from the application's data path.
 */
#include "util/FileUtility.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/core/Files.h"

namespace Kiv {

namespace fs = std::filesystem;

namespace {
// Guards g_root; the getter returns a copy, so no caller keeps a reference into it after
// unlocking.
std::mutex g_rootMutex;
std::string g_root;

std::string Slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Files below `dir` matching the pattern, each folder's files (sorted) before its sub-folders.
void Collect(const fs::path& dir, std::string_view pattern, bool recurse,
             std::vector<fs::path>& out) {
    // Directory iteration has no fixed order. Sorting both lists makes the first hit, which the
    // single-result searches return, the same on every run over the same tree.
    std::vector<fs::path> files, folders;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_directory())
            folders.push_back(entry.path());
        else if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    // The pattern is tested against the bare file name, never against the folders above it.
    for (const auto& f : files)
        if (FileUtility::MatchPattern(pattern, f.filename().string())) out.push_back(f);
    if (recurse)
        for (const auto& d : folders) Collect(d, pattern, true, out);
}

// The error_code overload answers false for a missing or unreadable path instead of throwing, so
// the searches can return an empty result before Collect opens the folder.
bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}
}  // namespace

std::string FileUtility::GetResourcesRootPath() {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    if (!g_root.empty()) return g_root;
    using Engine::RuntimePlatform;
    switch (Engine::Application::platform()) {
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::LinuxEditor:
            g_root = Slashes(Engine::Application::streamingAssetsPath() + "/");
            break;
        case RuntimePlatform::IPhonePlayer:
        case RuntimePlatform::Android:
            g_root = Slashes(Engine::Application::persistentDataPath() + "/");
            break;
        default:
            break;
    }
    return g_root;
}

void FileUtility::ResetResourcesRootPath() {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    g_root.clear();
}

std::string FileUtility::PathToFullPath(std::string_view path) {
    std::string p(path);
    // The 6 is the length of "Assets". With root "/data/", "Assets/UI/a.prefab" becomes
    // "/UI/a.prefab" and then "/data//UI/a.prefab"; the doubled slash is harmless on POSIX
    // systems.
    if (size_t at = p.find("Assets"); at != std::string::npos) p.erase(0, at + 6);
    p = Slashes(std::move(p));
    std::string root = GetResourcesRootPath();
    // An empty root is found in every string, so on platforms without a root the path stays as it
    // is after the steps above.
    if (p.find(root) == std::string::npos) p = root + p;
    return p;
}

std::string FileUtility::PathToAssetsPath(std::string_view path) {
    size_t at = path.find("Assets");
    return std::string(at == std::string_view::npos ? path : path.substr(at));
}

bool FileUtility::FileExists(std::string_view assetPath) {
    std::error_code ec;
    return fs::is_regular_file(PathToFullPath(assetPath), ec);
}

std::string FileUtility::LoadFileText(std::string_view assetPath) {
    fs::path full = PathToFullPath(assetPath);
    std::error_code ec;
    // Only absence gives an empty text; a file that exists but cannot be read throws below, so
    // callers can tell the two apart.
    if (!fs::exists(full, ec)) return {};
    auto bytes = Engine::ReadFileBytes(full);
    if (!bytes)
        throw fs::filesystem_error("cannot read", full, std::make_error_code(std::errc::io_error));
    return *bytes;
}

bool FileUtility::SaveFile(std::string_view path, std::string_view text, bool overwrite) {
    fs::path p{std::string(path)};
    std::error_code ec;
    std::string data(text);
    data += '\n';
    if (overwrite || !fs::exists(p, ec)) {
        std::string error;
        // The error text filled in by the writer becomes the exception's message.
        if (!Engine::WriteFileAtomic(p, data, &error))
            throw fs::filesystem_error(error, p, std::make_error_code(std::errc::io_error));
        return true;
    }
    // There is no O_CREAT: the file was seen a moment ago, and if it has vanished since, the open
    // fails and raises. O_APPEND puts each write at the current end of the file.
    int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        throw fs::filesystem_error("open", p, std::error_code(errno, std::generic_category()));
    std::string_view left(data);
    // write may take only part of the data. For "abc\n", a return of 3 leaves "\n" for the next
    // round; a call interrupted by a signal is simply repeated.
    while (!left.empty()) {
        ssize_t n = ::write(fd, left.data(), left.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may overwrite errno, so the cause is saved before the descriptor is released.
            int saved = errno;
            ::close(fd);
            throw fs::filesystem_error("write", p, std::error_code(saved, std::generic_category()));
        }
        left.remove_prefix(size_t(n));
    }
    ::close(fd);
    return true;
}

std::string FileUtility::GetDirPath(std::string_view assetPath) {
    // "Assets/UI/a.prefab" gives "Assets/UI"; an existing file whose path has no slash also gives
    // an empty text.
    if (!FileExists(assetPath)) return {};
    std::string assets = Slashes(PathToAssetsPath(assetPath));
    size_t slash = assets.rfind('/');
    return slash == std::string::npos ? std::string() : assets.substr(0, slash);
}

std::string FileUtility::FindAssetsPath(std::string_view folder, std::string_view fileName,
                                        std::string_view extension, bool exact) {
    fs::path dir = PathToFullPath(folder);
    if (!IsDir(dir)) return {};
    // With exact set, "a" and ".prefab" must equal the name "a.prefab"; otherwise "a" may occur
    // anywhere in the name, extension included.
    std::string wanted(fileName);
    if (exact) wanted += extension;
    std::vector<fs::path> files;
    Collect(dir, "*" + std::string(extension), true, files);
    for (const auto& f : files) {
        std::string name = f.filename().string();
        if (exact ? name == wanted : name.find(wanted) != std::string::npos)
            return PathToAssetsPath(Slashes(f.string()));
    }
    return {};
}

std::string FileUtility::SearchDirFilePath(std::string_view root, std::string_view filterName,
                                           const std::vector<std::string>& furtherNames) {
    fs::path dir = PathToFullPath(root);
    if (!IsDir(dir)) return {};
    // "Shop" with the further name "Item" builds "**Shop**Item**.prefab", which takes
    // "ShopBigItem.prefab" but not "ItemShop.prefab". A "*" or "?" inside a given name acts as a
    // wildcard too.
    std::string pattern = "**" + std::string(filterName);
    for (const auto& n : furtherNames) pattern += "**" + n;
    pattern += "**.prefab";
    std::vector<fs::path> files;
    Collect(dir, pattern, true, files);
    return files.empty() ? std::string() : PathToAssetsPath(Slashes(files.front().string()));
}

std::string FileUtility::GetFileInDir(std::string_view folder, std::string_view name,
                                      bool allDirectories) {
    fs::path dir = PathToFullPath(folder);
    if (!IsDir(dir)) return {};
    std::vector<fs::path> files;
    // A folder's own files are collected before those of its sub-folders, so a match at the top
    // wins over a deeper one.
    Collect(dir, "**" + std::string(name) + "**.prefab", allDirectories, files);
    return files.empty() ? std::string() : PathToAssetsPath(Slashes(files.front().string()));
}

std::vector<std::string> FileUtility::FindFilesByExtName(std::string_view folder,
                                                         std::string_view extension) {
    // An absolute folder replaces the data path here, as the path operator "/" defines.
    fs::path dir = fs::path(Engine::Application::dataPath()) / std::string(folder);
    std::vector<std::string> out;
    if (!IsDir(dir)) return out;
    std::vector<fs::path> files;
    Collect(dir, "**" + std::string(extension), true, files);
    for (const auto& f : files) out.push_back(f.string());
    return out;
}

bool FileUtility::MatchPattern(std::string_view pattern, std::string_view name) {
    // Iterative glob with single back-tracking point: linear in practice, no recursion.
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and lets it match nothing at first; mark is where its run of
            // characters ends.
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the latest star takes one more character and the rest of the pattern
            // is retried. For "*.txt" on "a.b.txt", the first dot matches, "t" fails against "b",
            // and the star grows until it covers "a.b".
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so only trailing stars, skipped above, may remain in the pattern.
    return p == pattern.size();
}

}  // namespace Kiv
