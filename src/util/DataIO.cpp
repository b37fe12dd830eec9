/*
 * Reads, writes and deletes small text files by store name below one folder. PathOf turns a name
 * into a path and throws for a refused one; Load and Save catch that and log it, the two existence
 * checks log and answer false, and the folder and delete calls let it reach the caller. A new or
 * replaced file starts with a byte-order mark, which Load takes off again, while the newline that
 * Save adds stays: saving "abc" loads as "abc\n".
 */
#include "util/DataIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "util/Debugger.h"

namespace Kiv {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Writes a NUL as a backslash and a zero, so that the byte is visible in the message about a
// refused name.
std::string Quoted(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out + "\"";
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take only part of the data, or be interrupted by a signal before it took any;
        // the loop goes on with what is left, and any other error ends it.
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

// Appends in one write, so lines from concurrent writers never interleave inside a line.
bool AppendToFile(const fs::path& path, std::string_view text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    std::string data;
    // A file just made by O_CREAT has size 0, so the mark goes in with the first line only; an
    // existing empty file gets it too.
    if (ok && st.st_size == 0) data = kBom;
    data.append(text);
    data += '\n';
    ok = ok && WriteAll(fd, data);
    // Some write errors are reported only when the file is closed, so a failed close counts as a
    // failed append.
    if (::close(fd) != 0) ok = false;
    return ok;
}
}  // namespace

bool DataIO::IsValidName(std::string_view name, bool allowRoot) {
    // Must be refused before the segments are joined: the loop drops the empty first segment, so
    // "/a" would become "a" and pass the check at the end.
    if (name.starts_with('/')) return false;
    // Empty and "." segments ("a//b", "x/./y", "dir/") name the file their shorter form names,
    // so stored names keep working; the shorter form must pass the common rule for outside names.
    std::string shorter;
    size_t start = 0;
    // For "a//./b" the segments are "a", "", "." and "b", and shorter becomes "a/b". The last
    // segment ends at name.size(), which puts start one past it and ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view segment = name.substr(start, end - start);
        if (!segment.empty() && segment != ".") {
            if (!shorter.empty()) shorter += '/';
            shorter += segment;
        }
        start = end + 1;
    }
    if (shorter.empty()) return allowRoot;
    return Engine::IsSafeRelativePath(shorter);
}

fs::path DataIO::PathOf(std::string_view name, bool allowRoot) {
    if (!IsValidName(name, allowRoot))
        throw std::invalid_argument("DataIO: refused store name " + Quoted(name) +
                                    " (it must be a relative path inside the store)");
    std::string root = Engine::Application::persistentDataPath();
    // Without a root the store would land at the top of the file system.
    if (root.empty()) throw std::runtime_error("DataIO: the persistent data path is not set");
    return fs::path(root + "/datastore/" + std::string(name));
}

std::string DataIO::GetFilePath(std::string_view name) {
    return PathOf(name, true).string();
}

std::optional<std::string> DataIO::Load(std::string_view name) {
    try {
        fs::path path = PathOf(name, false);
        std::error_code ec;
        // A missing file is an ordinary answer and is not logged; a folder or other non-file under
        // that name is.
        if (!fs::is_regular_file(path, ec)) {
            if (fs::exists(path, ec)) Debugger::LogError("{0}: not a file", path.string());
            return std::nullopt;
        }
        auto bytes = Engine::ReadFileBytes(path);
        if (!bytes) {
            Debugger::LogError("{0}: cannot be read", path.string());
            return std::nullopt;
        }
        if (std::string_view(*bytes).starts_with(kBom)) bytes->erase(0, kBom.size());
        return bytes;
    } catch (const std::out_of_range& e) {
        Debugger::LogError(std::string(e.what()) + "\n Data File error!");
    } catch (const std::exception& e) {
        Debugger::LogError(std::string(e.what()));
    }
    return std::nullopt;
}

void DataIO::Save(std::string_view name, std::string_view text, bool append) {
    // The path is made in a try of its own, so a refused name is logged with its reason and the
    // later steps are not reached.
    fs::path path;
    try {
        path = PathOf(name, false);
    } catch (const std::exception& e) {
        Debugger::LogError(std::string(e.what()));
        return;
    }
    try {
        std::error_code ec;
        // The error is not looked at here; when the parent is still missing, opening the file for
        // append fails and ok tells of it.
        fs::create_directories(path.parent_path(), ec);
        bool ok;
        if (append) {
            ok = AppendToFile(path, text);
        } else {
            std::string data(kBom);
            data.append(text);
            data += '\n';
            ok = Engine::WriteFileAtomic(path, data);
        }
        if (!ok) Debugger::Log("Exception happen in StreamWriter");
    } catch (...) {
        Debugger::Log("Exception happen in StreamWriter");
    }
}

bool DataIO::IsFileExist(std::string_view name) {
    if (!IsValidName(name, false)) {
        Debugger::LogError("DataIO: refused store name {0}", Quoted(name));
        return false;
    }
    std::error_code ec;
    // Only a refused name is answered with false; PathOf still throws when the persistent data
    // path is not set.
    return fs::is_regular_file(PathOf(name, false), ec);
}

bool DataIO::IsDirectoryExist(std::string_view name) {
    if (!IsValidName(name, true)) {
        Debugger::LogError("DataIO: refused store name {0}", Quoted(name));
        return false;
    }
    fs::path path = PathOf(name, true);
    Debugger::Log("==== IsDirectoryExist    " + path.string());
    std::error_code ec;
    return fs::is_directory(path, ec);
}

namespace {
void RequireFolder(const fs::path& path) {
    std::error_code ec;
    // A file under that name counts as a missing folder too.
    if (fs::is_directory(path, ec)) return;
    Engine::Debug::LogAssertion("不存在路径 " + path.string());
    throw fs::filesystem_error("missing folder", path,
                               std::make_error_code(std::errc::no_such_file_or_directory));
}
}  // namespace

std::vector<std::string> DataIO::GetAllFilesNameInDir(std::string_view name) {
    fs::path path = PathOf(name, true);
    RequireFolder(path);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void DataIO::CreateDirectory(std::string_view name) {
    fs::path path = PathOf(name, true);
    std::error_code ec;
    // Missing parent folders are created as well. This overload takes no error code, so a failure
    // throws.
    if (!fs::is_directory(path, ec)) fs::create_directories(path);
}

void DataIO::DelAllFoldersAndFiles(std::string_view name) {
    fs::path path = PathOf(name, true);
    RequireFolder(path);
    // Entries are gathered before the first is removed, because it is unspecified what a
    // directory_iterator shows of entries deleted while it runs.
    std::vector<fs::path> files, folders;
    for (const auto& entry : fs::directory_iterator(path)) {
        // is_directory follows links, so a link to a folder is put with the files and only the
        // link itself is removed.
        if (entry.is_directory() && !entry.is_symlink())
            folders.push_back(entry.path());
        else
            files.push_back(entry.path());
    }
    for (const auto& f : files) fs::remove(f);
    for (const auto& d : folders) fs::remove_all(d);
}

void DataIO::DeleteFile(std::string_view name) {
    fs::path path = PathOf(name, false);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) fs::remove(path);
}

void DataIO::DeleteDirectory(std::string_view name) {
    // Names of the root are refused here, so the store folder can be emptied by
    // DelAllFoldersAndFiles but not deleted.
    fs::path path = PathOf(name, false);
    std::error_code ec;
    if (fs::is_directory(path, ec)) fs::remove(path);  // throws when the folder is not empty
}

}  // namespace Kiv
