#pragma once
// The patch package: one file carrying a version's bundle folder.
//   int32 N (file count), then N records back to back:
//   int32 L (= K + D + 4), int32 K (name length), K bytes of UTF-8 name, D bytes of data.
// Integers are little-endian; "\" and "/" both separate folders in names.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv {

class PatchPackage {
public:
    struct Record {
        std::string name;
        std::string data;
    };

    // The bytes of a package holding `records` in order, with `count` as its file count (the
    // record count when negative).
    static std::string Build(const std::vector<Record>& records, int32_t count = -1);

    // Files of a version's folder that go into its package: every file except ".patch", ".size",
    // ".manifest" and ".DS_Store" files and the bundles of split groups (by relative path).
    static std::vector<std::string> PackageFiles(const std::filesystem::path& folder,
                                                 const std::vector<std::string>& splitBundles);
    // Writes the package of `folder` to `out` (atomically) and its size file beside it as
    // `out` + ".size". Returns false with `error` on failure.
    static bool WriteFromFolder(const std::filesystem::path& folder,
                                const std::vector<std::string>& splitBundles,
                                const std::filesystem::path& out, std::string* error = nullptr);
};

// Extraction of a package into a folder on a worker thread, polled by the main thread.
class ZipFile {
public:
    struct Progress {
        std::atomic<int32_t> fileCount{0};     // N of the package, for the display
        std::atomic<int32_t> filesWritten{0};  // records extracted so far
        std::atomic<bool> isDone{false};
        std::mutex mutex;
        std::string error;  // empty on success (guarded by mutex)
    };

    // Starts extracting `zipName` into `target` on the thread pool. The whole package is checked
    // before anything is written: a record that runs past the end of the file, has impossible
    // lengths, or names a path that would leave `target` fails the extraction with nothing written.
    static std::shared_ptr<Progress> UnZip(const std::filesystem::path& target,
                                           const std::filesystem::path& zipName);
    // The same work on the calling thread (the job body); the error text, empty on success.
    static std::string Extract(const std::filesystem::path& target,
                               const std::filesystem::path& zipName, Progress& progress);
};

}  // namespace Kiv
