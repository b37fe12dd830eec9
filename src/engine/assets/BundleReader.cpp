/*
 * Opens a bundle from a file or from memory, checks its header and index up front, and reads
 * payloads on demand. Both open functions wrap their input in a Source and run Parse, which fills
 * the entry list and then calls Index to build four name maps; a reader is returned only if all of
 * that succeeds. Find then turns a name into positions in the entry list, and ReadPayload takes
 * such a position and fetches the bytes.
 */
#include "engine/assets/BundleReader.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace F = BundleFormat;

struct BundleReader::Source {
    // Exactly one of the two is used.
    int fd = -1;
    std::string memory;
    uint64_t base = 0;  // offset of the container in the file
    uint64_t size = 0;  // bytes from base to the end

    // This also covers the early returns of OpenFile, which stores the descriptor in the Source
    // before checking anything.
    ~Source() {
        if (fd >= 0) ::close(fd);
    }

    bool Read(uint64_t at, uint64_t count, std::string& out, std::string* error) const {
        // Written as a subtraction so that it cannot overflow: with size 100 and at 90, a count of
        // 20 fails because 20 > 10, and a huge count fails too, where at + count could wrap.
        if (at > size || count > size - at) {
            if (error) *error = "read past the end of the bundle";
            return false;
        }
        out.resize(size_t(count));
        if (fd < 0) {
            if (count) std::memcpy(out.data(), memory.data() + at, size_t(count));
            return true;
        }
        uint64_t done = 0;
        while (done < count) {
            ssize_t n =
                ::pread(fd, out.data() + done, size_t(count - done), off_t(base + at + done));
            if (n < 0 && errno == EINTR) continue;
            // Zero means the file ended before the size taken at opening; without this test the
            // loop would never finish.
            if (n <= 0) {
                if (error) *error = n < 0 ? std::strerror(errno) : "bundle file was truncated";
                return false;
            }
            done += uint64_t(n);
        }
        return true;
    }
};

namespace {

const std::vector<size_t> kNone;

// Assembles the value byte by byte, so the host's byte order and alignment don't matter: 01 02 00
// 00 gives 0x0201, or 513. The uint8_t cast keeps bytes above 0x7F from being sign-extended.
uint32_t U32(const char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(p[i]);
    return v;
}

uint64_t U64(const char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | uint8_t(p[i]);
    return v;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string_view FileName(std::string_view path) {
    auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Strips the extension of the file name only. "a/b.txt" becomes "a/b"; "a.b/c" is kept because its
// dot belongs to a folder, and "a/.cfg" because cutting there would leave no name.
std::string_view WithoutExtension(std::string_view path) {
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    if (dot == std::string_view::npos || dot == 0 ||
        (slash != std::string_view::npos && dot < slash + 2))
        return path;
    return path.substr(0, dot);
}

}  // namespace

BundleReader::BundleReader(std::unique_ptr<Source> source) : _source(std::move(source)) {}
BundleReader::~BundleReader() = default;

// Folds ASCII letters only, whatever the locale; other UTF-8 bytes pass through. Index and Find
// both use it, so their keys agree.
std::string BundleReader::Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::unique_ptr<BundleReader> BundleReader::OpenFile(const std::filesystem::path& path,
                                                     uint64_t offset, std::string* error) {
    auto source = std::make_unique<Source>();
    source->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (source->fd < 0) {
        SetError(error, path.string() + ": " + std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (::fstat(source->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(error, path.string() + ": not a regular file");
        return nullptr;
    }
    if (uint64_t(st.st_size) < offset) {
        SetError(error, path.string() + ": shorter than its prefix");
        return nullptr;
    }
    source->base = offset;
    source->size = uint64_t(st.st_size) - offset;
    std::unique_ptr<BundleReader> reader(new BundleReader(std::move(source)));
    if (!reader->Parse(error)) return nullptr;
    return reader;
}

std::unique_ptr<BundleReader> BundleReader::OpenMemory(std::string bytes, std::string* error) {
    auto source = std::make_unique<Source>();
    source->size = bytes.size();
    source->memory = std::move(bytes);
    std::unique_ptr<BundleReader> reader(new BundleReader(std::move(source)));
    if (!reader->Parse(error)) return nullptr;
    return reader;
}

bool BundleReader::Parse(std::string* error) {
    std::string header;
    if (_source->size < F::kHeaderSize || !_source->Read(0, F::kHeaderSize, header, error)) {
        SetError(error, "not a bundle: too short");
        return false;
    }
    if (std::memcmp(header.data(), F::kMagic, sizeof(F::kMagic)) != 0) {
        SetError(error, "not a bundle: bad magic");
        return false;
    }
    uint32_t version = U32(header.data() + 8);
    if (version != F::kVersion) {
        SetError(error, "unsupported bundle version " + std::to_string(version));
        return false;
    }
    uint32_t count = U32(header.data() + 12);
    uint64_t indexSize = U64(header.data() + 16);
    // Each entry takes at least 28 bytes of index, so a count the index cannot hold is refused
    // before anything is allocated for it.
    if (count > F::kMaxEntries || indexSize > F::kMaxIndexSize ||
        indexSize > _source->size - F::kHeaderSize || uint64_t(count) * 28 > indexSize) {
        SetError(error, "bad bundle index size");
        return false;
    }
    std::string index;
    if (!_source->Read(F::kHeaderSize, indexSize, index, error)) return false;

    const uint64_t payloadStart = F::kHeaderSize + indexSize;
    size_t pos = 0;
    // pos moves only over bytes already checked, so it never passes index.size() and the
    // subtraction cannot wrap.
    auto need = [&](size_t n) { return index.size() - pos >= n; };
    _entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        F::Entry e;
        if (!need(4)) break;
        uint32_t pathLen = U32(index.data() + pos);
        pos += 4;
        // The length limit is tested before the sum, so pathLen + 4 cannot wrap. Each break leaves
        // fewer entries than count, which the check after the loop reports as a damaged index.
        if (pathLen == 0 || pathLen > F::kMaxPathLength || !need(pathLen + 4)) break;
        e.path.assign(index.data() + pos, pathLen);
        pos += pathLen;
        uint32_t typeLen = U32(index.data() + pos);
        pos += 4;
        if (typeLen == 0 || typeLen > F::kMaxTypeLength || !need(typeLen + 20)) break;
        e.type.assign(index.data() + pos, typeLen);
        pos += typeLen;
        e.offset = U64(index.data() + pos);
        e.size = U64(index.data() + pos + 8);
        e.crc = U32(index.data() + pos + 16);
        pos += 20;
        if (e.path.find('\0') != std::string::npos || e.type.find('\0') != std::string::npos) break;
        if (e.offset < payloadStart || e.offset > _source->size ||
            e.size > _source->size - e.offset) {
            SetError(error, "bundle entry " + e.path + " lies outside the file");
            return false;
        }
        _entries.push_back(std::move(e));
    }
    if (_entries.size() != count || pos != index.size()) {
        SetError(error, "damaged bundle index");
        return false;
    }
    Index();
    return true;
}

// Files each entry under four lower-case keys: "UI/Icon.png" goes under "ui/icon.png", "ui/icon",
// "icon.png" and "icon". Entries that share a key are listed in index order.
void BundleReader::Index() {
    for (size_t i = 0; i < _entries.size(); ++i) {
        std::string lower = Lower(_entries[i].path);
        std::string_view view(lower);
        std::string_view noExt = WithoutExtension(view);
        std::string_view file = FileName(view);
        _byPathNoExt[std::string(noExt)].push_back(i);
        _byFile[std::string(file)].push_back(i);
        _byFileNoExt[std::string(WithoutExtension(file))].push_back(i);
        // The move has to come last, as view, noExt and file all point into lower.
        _byPath[std::move(lower)].push_back(i);
    }
}

// Tries the maps from most to least specific and returns the first hit alone, so an exact path
// hides entries that merely share its file name. The reference points into the reader and must not
// outlive it, except for the shared empty list.
const std::vector<size_t>& BundleReader::Find(std::string_view name) const {
    std::string key = Lower(name);
    for (auto* map : {&_byPath, &_byPathNoExt, &_byFile, &_byFileNoExt}) {
        auto it = map->find(key);
        if (it != map->end()) return it->second;
    }
    return kNone;
}

std::optional<std::string> BundleReader::ReadPayload(size_t index, std::string* error) const {
    if (index >= _entries.size()) {
        SetError(error, "no such bundle entry");
        return std::nullopt;
    }
    const auto& e = _entries[index];
    std::string bytes;
    if (!_source->Read(e.offset, e.size, bytes, error)) return std::nullopt;
    // Checksums are tested on reading, not at opening, so a damaged payload spoils only its own
    // entry.
    if (BundleFormat::PayloadCrc(bytes) != e.crc) {
        SetError(error, "bundle entry " + e.path + " is damaged (checksum)");
        return std::nullopt;
    }
    return bytes;
}

}  // namespace Engine
