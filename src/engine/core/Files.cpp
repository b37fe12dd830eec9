/*
 * Writes files so that a reader sees the old content or the new, reads whole files, and checks
 * relative names. WriteFileAtomic fills a temporary file beside the target, syncs it and renames
 * it over the target; a failure before the rename leaves the target untouched and removes the
 * temporary. Two hooks let a caller inject a write error or look in just before the rename.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Engine {

namespace {
std::atomic<unsigned> g_tempCounter{0};
std::function<void(const std::filesystem::path&)> g_beforeRename;
std::function<int(const std::filesystem::path&)> g_writeFault;

bool Fail(std::string* error, const std::string& what) {
    // Reads errno, so cleanup calls that may change it must be followed by restoring it before
    // coming here.
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}
}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error) {
    std::error_code ec;
    // The error code is not examined; if the directory is missing, open below fails and reports
    // it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    // Process id and counter keep concurrent writers apart: the first write of save.dat in process
    // 42 uses save.dat.tmp42_0. Staying in the target's directory also keeps the rename within one
    // file system.
    temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_tempCounter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "open " + temp.string());
    // The hook answers 0 for no fault, or the errno value to fail with.
    if (const int injected = g_writeFault ? g_writeFault(path) : 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        errno = injected;
        return Fail(error, "write " + temp.string());
    }
    const char* p = data.data();
    size_t left = data.size();
    // write may accept less than asked: if 4 of 10 bytes go through, the loop comes back for the
    // other 6.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // Interrupted by a signal before anything was written, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            return Fail(error, "write " + temp.string());
        }
        p += n;
        left -= size_t(n);
    }
    // Synced before the rename; otherwise a crash could leave the final name on a file whose data
    // never reached the disk.
    if (::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return Fail(error, "fsync " + temp.string());
    }
    ::close(fd);
    // At this point the temporary is complete and closed, while the target still has its old
    // content.
    if (g_beforeRename) g_beforeRename(temp);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return Fail(error, "rename " + path.string());
    }
    return true;
}

void SetAtomicWriteBeforeRenameHook(std::function<void(const std::filesystem::path&)> hook) {
    g_beforeRename = std::move(hook);
}

void SetAtomicWriteFaultHook(std::function<int(const std::filesystem::path&)> hook) {
    g_writeFault = std::move(hook);
}

// Judges the text alone and never touches the file system, so the path need not exist and links
// are not followed.
bool IsSafeRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return false;
    // Refuses a drive prefix such as C: even without a slash after it.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    size_t start = 0;
    // The <= gives a trailing slash its empty last segment: for "a/" the second round starts at 2,
    // equal to the size, and is refused. For "a/b" start goes 0, 2, 4 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

// An empty file gives an empty string, distinct from the nullopt of one that cannot be opened.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace Engine
