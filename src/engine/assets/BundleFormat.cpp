#include "engine/assets/BundleFormat.h"

#include <zlib.h>

namespace Engine::BundleFormat {

uint32_t PayloadCrc(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
    size_t left = bytes.size();
    // zlib takes at most 4 GiB at a time.
    while (left > 0) {
        uInt chunk = left > (1u << 30) ? (1u << 30) : uInt(left);
        crc = crc32(crc, p, chunk);
        p += chunk;
        left -= chunk;
    }
    return uint32_t(crc);
}

}  // namespace Engine::BundleFormat
