#pragma once
// Small file helpers shared by everything that keeps files between runs.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Writes `data` to a temporary file beside `path`, flushes it to disk and renames it over `path`,
// so a crash leaves either the old file or the new one, never a mix. Creates missing parent
// folders. Returns false (and leaves any old file untouched) on failure; `error` gets the reason.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data,
                     std::string* error = nullptr);

// Test seam: when set, called with the temporary file after it is written and synced and before
// the rename, so a test can stop the process exactly there and check what a crash leaves.
void SetAtomicWriteBeforeRenameHook(std::function<void(const std::filesystem::path& temp)> hook);

// Test seam for a full or failing disk: when set, called with the target of every atomic write
// (from any thread) once its temporary exists; a nonzero errno makes that write fail as the
// file system would, leaving the old file untouched.
void SetAtomicWriteFaultHook(std::function<int(const std::filesystem::path& target)> hook);

// A name that came from outside (a list, a package, a text) and is about to become a path below a
// root: relative, "/"-separated, not empty, without a "." or ".." segment, an empty segment, a
// drive letter ("C:"), a backslash or a NUL. Anything else could leave the root, or give one file
// two names.
bool IsSafeRelativePath(std::string_view name);

// Whole file as bytes, or nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

}  // namespace Engine
