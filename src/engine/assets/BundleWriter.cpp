#include "engine/assets/BundleWriter.h"

#include <stdexcept>

namespace Engine {

namespace {

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

}  // namespace

void BundleWriter::Add(std::string_view path, std::string_view typeFullName, std::string payload) {
    if (path.empty() || path.size() > BundleFormat::kMaxPathLength)
        throw std::invalid_argument("bundle entry path is empty or too long");
    if (typeFullName.empty() || typeFullName.size() > BundleFormat::kMaxTypeLength)
        throw std::invalid_argument("bundle entry type is empty or too long");
    if (_entries.size() >= BundleFormat::kMaxEntries)
        throw std::length_error("too many bundle entries");
    _entries.push_back({std::string(path), std::string(typeFullName), std::move(payload)});
}

std::string BundleWriter::Serialize() const {
    uint64_t indexSize = 0;
    for (const auto& e : _entries) indexSize += 4 + e.path.size() + 4 + e.type.size() + 8 + 8 + 4;

    std::string out;
    out.append(BundleFormat::kMagic, sizeof(BundleFormat::kMagic));
    PutU32(out, BundleFormat::kVersion);
    PutU32(out, uint32_t(_entries.size()));
    PutU64(out, indexSize);

    uint64_t offset = BundleFormat::kHeaderSize + indexSize;
    for (const auto& e : _entries) {
        PutU32(out, uint32_t(e.path.size()));
        out += e.path;
        PutU32(out, uint32_t(e.type.size()));
        out += e.type;
        PutU64(out, offset);
        PutU64(out, e.payload.size());
        PutU32(out, BundleFormat::PayloadCrc(e.payload));
        offset += e.payload.size();
    }
    for (const auto& e : _entries) out += e.payload;
    return out;
}

}  // namespace Engine
