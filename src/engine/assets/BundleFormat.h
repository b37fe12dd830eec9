#pragma once
// The engine's bundle container, as written by BundleWriter and read by BundleReader.
//
// A bundle file may start with bytes the reader never looks at (the client's prefix); the
// container begins at the offset the caller opens it with, and every offset inside it is relative
// to that start. Integers are little-endian.
//
//   0   8 bytes   magic "KIVBNDL1"
//   8   u32       format version (1)
//   12  u32       entry count
//   16  u64       index size in bytes (the entries below)
//   24  entries:  u32 path length, path (UTF-8), u32 type length, type full name,
//                 u64 payload offset, u64 payload size, u32 payload CRC-32
//   ... payloads, each read on demand at (open offset + payload offset)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::BundleFormat {

inline constexpr char kMagic[8] = {'K', 'I', 'V', 'B', 'N', 'D', 'L', '1'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 24;

// Bounds that keep a damaged or hostile file from making the reader allocate without end.
inline constexpr uint32_t kMaxEntries = 1u << 20;
inline constexpr uint64_t kMaxIndexSize = 256ull << 20;
inline constexpr uint32_t kMaxPathLength = 4096;
inline constexpr uint32_t kMaxTypeLength = 256;

struct Entry {
    std::string path;  // as written (case kept)
    std::string type;  // full type name, e.g. "Engine.TextAsset"
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t crc = 0;
};

// The CRC-32 of a payload as the index records it.
uint32_t PayloadCrc(std::string_view bytes);

}  // namespace Engine::BundleFormat
