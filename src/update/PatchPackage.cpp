/*
 * Builds patch packages from a folder and unpacks them again. Writing picks the files, joins them
 * into one byte string in memory, then stores the package and its size file. Reading goes over the
 * package three times: bounds and names, then digests against the bundle list inside it, then the
 * writes, so a failed check leaves the target as it was. UnZip runs that work on the thread pool,
 * and the caller follows it through a shared Progress object.
 */
#include "update/PatchPackage.h"

#include <algorithm>
#include <fstream>

#include "engine/core/Files.h"
#include "resources/ABList.h"
#include "update/UpdateFiles.h"
#include "util/ThreadPool.h"

namespace Kiv {

namespace fs = std::filesystem;

namespace {

// Shifting the unsigned copy keeps negative values well defined. The low byte goes first: 258
// becomes 02 01 00 00.
void PutInt32(std::string& out, int32_t v) {
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xff));
}

// The inverse of PutInt32. Unsigned bytes avoid sign extension, and a short read returns false
// with v unchanged.
bool ReadInt32(std::istream& in, int32_t& v) {
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
    v = int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                (uint32_t(b[3]) << 24));
    return true;
}

struct Entry {
    std::string name;  // "/"-separated, checked
    int64_t offset;    // of the data in the package
    int64_t length;
};

}  // namespace

std::string PatchPackage::Build(const std::vector<Record>& records, int32_t count) {
    std::string out;
    PutInt32(out, count < 0 ? int32_t(records.size()) : count);
    for (const auto& r : records) {
        // The stored length covers the name-length field but not itself: a 5-byte name with 10
        // bytes of data gives 19, and the record takes 23 bytes in all.
        PutInt32(out, int32_t(r.name.size() + r.data.size() + 4));
        PutInt32(out, int32_t(r.name.size()));
        out += r.name;
        out += r.data;
    }
    return out;
}

std::vector<std::string> PatchPackage::PackageFiles(const fs::path& folder,
                                                    const std::vector<std::string>& splitBundles) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), folder).generic_string();
        std::string ext = e.path().extension().string();
        if (ext == ".patch" || ext == ".size" || ext == ".manifest" ||
            e.path().filename() == ".DS_Store")
            continue;
        // The match is exact, so split bundles must be given relative to the folder with "/"
        // separators.
        if (std::find(splitBundles.begin(), splitBundles.end(), rel) != splitBundles.end())
            continue;
        names.push_back(rel);
    }
    std::sort(names.begin(), names.end());  // same folder, same package bytes
    return names;
}

bool PatchPackage::WriteFromFolder(const fs::path& folder,
                                   const std::vector<std::string>& splitBundles,
                                   const fs::path& out, std::string* error) {
    std::vector<Record> records;
    for (const auto& name : PackageFiles(folder, splitBundles)) {
        auto bytes = Engine::ReadFileBytes(folder / name);
        if (!bytes) {
            if (error) *error = "cannot read " + (folder / name).string();
            return false;
        }
        records.push_back({name, std::move(*bytes)});
    }
    std::string package = Build(records);
    if (!Engine::WriteFileAtomic(out, package, error)) return false;
    // Appending to the path keeps the existing extension, so "a.patch" gets "a.patch.size". The
    // size file is written only once the package itself has been stored.
    fs::path sizeFile = out;
    sizeFile += ".size";
    return Engine::WriteFileAtomic(sizeFile, std::to_string(package.size()), error);
}

std::string ZipFile::Extract(const fs::path& target, const fs::path& zipName, Progress& progress) {
    std::ifstream in(zipName, std::ios::binary);
    if (!in) return "cannot open package " + zipName.string();
    std::error_code ec;
    const int64_t fileLength = int64_t(fs::file_size(zipName, ec));
    if (ec) return "cannot read the length of " + zipName.string();
    int32_t count = 0;
    if (!ReadInt32(in, count)) return "package too short for its file count";
    // The count is only reported; the loop below is driven by record lengths and the file's end.
    progress.fileCount = count;

    // First pass: every record's bounds and name, before a single byte is written.
    std::vector<Entry> entries;
    int64_t pos = 4;
    while (pos < fileLength) {
        int32_t length = 0, nameLength = 0;
        if (fileLength - pos < 8 || !ReadInt32(in, length) || !ReadInt32(in, nameLength))
            return "record header past the end of the package at offset " + std::to_string(pos);
        // The 64-bit sums cannot overflow on extreme lengths. Eight header bytes are already read,
        // four of them counted in length, so length - 4 bytes must still fit. In a 27-byte package
        // with length 19 at offset 4, 15 bytes are needed and 15 remain.
        if (nameLength < 0 || length < int64_t(nameLength) + 4 ||
            int64_t(length) - 4 > fileLength - pos - 8)
            return "record with impossible lengths at offset " + std::to_string(pos);
        std::string name(size_t(nameLength), '\0');
        if (!in.read(name.data(), nameLength)) return "record name past the end of the package";
        // Separators are unified before the path check, so it judges the same form that is later
        // joined to the target.
        std::replace(name.begin(), name.end(), '\\', '/');
        if (!Engine::IsSafeRelativePath(name))
            return "record name that leaves the target folder: \"" + name + "\"";
        int64_t dataLength = int64_t(length) - nameLength - 4;
        // With the record at 4 and a 5-byte name, the data starts at 17 and the next record at 27.
        entries.push_back({name, pos + 8 + nameLength, dataLength});
        pos += 4 + int64_t(length);
        in.seekg(pos);
    }

    // Second pass: every bundle the package's own list names must have the listed size and
    // digest, so a package damaged on the way installs nothing.
    std::string data;
    for (const auto& e : entries) {
        if (e.name != ABList::kABListFileName) continue;
        data.resize(size_t(e.length));
        // Clearing the stream state first matters because a seek fails while an earlier failure
        // flag is set.
        in.clear();
        in.seekg(e.offset);
        if (e.length > 0 && !in.read(data.data(), e.length)) return "cannot read record " + e.name;
        auto list = ABList::FromJson(data);
        if (!list) return "the package's bundle list cannot be read";
        for (const auto& f : entries) {
            auto it = list->files.find(f.name);
            if (it == list->files.end()) continue;
            std::string bytes(size_t(f.length), '\0');
            in.clear();
            in.seekg(f.offset);
            if (f.length > 0 && !in.read(bytes.data(), f.length))
                return "cannot read record " + f.name;
            // Size is compared first, so a wrong length is rejected without computing a digest.
            if (int64_t(bytes.size()) != it->second.size ||
                UpdateFiles::Md5OfBytes(bytes) != it->second.strmd5)
                return "digest of " + f.name + " does not match the package's bundle list";
        }
        // Only the first list record is consulted.
        break;
    }

    // Third pass: write each file whole (a temporary then a rename), in package order.
    for (const auto& e : entries) {
        data.resize(size_t(e.length));
        in.clear();
        in.seekg(e.offset);
        if (e.length > 0 && !in.read(data.data(), e.length)) return "cannot read record " + e.name;
        fs::path out = target / e.name;
        std::string why;
        if (fs::is_directory(out, ec)) return "a folder stands where " + e.name + " goes";
        if (!Engine::WriteFileAtomic(out, data, &why)) return why;
        // Relaxed order is enough for a display counter that publishes no other data.
        progress.filesWritten.fetch_add(1, std::memory_order_relaxed);
    }
    return {};
}

std::shared_ptr<ZipFile::Progress> ZipFile::UnZip(const fs::path& target, const fs::path& zipName) {
    auto progress = std::make_shared<Progress>();
    std::error_code ec;
    fs::create_directories(target, ec);
    // Everything is captured by value, so the job stays valid after this call returns and even if
    // the caller drops its Progress.
    ThreadPool::Shared().Queue([progress, target, zipName] {
        std::string error;
        try {
            // An exception, such as a failed allocation, becomes the error text, so isDone is
            // still set and a polling caller does not wait forever.
            error = Extract(target, zipName, *progress);
        } catch (const std::exception& e) {
            error = e.what();
        }
        {
            std::lock_guard<std::mutex> lock(progress->mutex);
            progress->error = error;
        }
        // Set last, with release order: a reader that sees true through an acquire load also finds
        // the final error text.
        progress->isDone.store(true, std::memory_order_release);
    });
    return progress;
}

}  // namespace Kiv
