#pragma once
// Reads a bundle container (BundleFormat.h) from a file at a byte offset, or from memory. The
// index is read and checked at open; payloads are read only when asked for, straight from the
// file, so a bundle is never copied or rewritten to be opened.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/BundleFormat.h"

namespace Engine {

class BundleReader {
public:
    ~BundleReader();
    BundleReader(const BundleReader&) = delete;
    BundleReader& operator=(const BundleReader&) = delete;

    // Null (with the reason in `error`) for a missing or unreadable file or a bad container.
    static std::unique_ptr<BundleReader> OpenFile(const std::filesystem::path& path,
                                                  uint64_t offset, std::string* error = nullptr);
    static std::unique_ptr<BundleReader> OpenMemory(std::string bytes,
                                                    std::string* error = nullptr);

    const std::vector<BundleFormat::Entry>& entries() const { return _entries; }

    // Entries a name refers to, in stored order. The name is compared without regard to ASCII
    // case against, in this order, the full path, the path without its extension, the file name
    // and the file name without its extension; the first form that matches anything wins.
    const std::vector<size_t>& Find(std::string_view name) const;

    // The payload of one entry, checked against its CRC; nullopt (and `error`) when the file can
    // no longer be read or the bytes are damaged.
    std::optional<std::string> ReadPayload(size_t index, std::string* error = nullptr) const;

    // Lower-cases ASCII letters (asset keys are compared this way everywhere).
    static std::string Lower(std::string_view text);

private:
    struct Source;
    explicit BundleReader(std::unique_ptr<Source> source);
    bool Parse(std::string* error);
    void Index();

    std::unique_ptr<Source> _source;
    std::vector<BundleFormat::Entry> _entries;
    std::unordered_map<std::string, std::vector<size_t>> _byPath, _byPathNoExt, _byFile,
        _byFileNoExt;
};

}  // namespace Engine
