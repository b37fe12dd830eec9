// Outside bytes as pictures of the image cache: decoded as they are, unscrambled first, and as
// damage to the entropy-coded data of a real JPEG (the header stays, so the sizes stay small);
// and as host answers summarised for the log. Nothing may crash or read out of bounds.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Debug.h"
#include "platform/SdkAnswerLog.h"
#include "util/Util.h"

namespace {

// A 16 x 16 picture as JPEG, and where its scan data begins.
const std::vector<uint8_t>& Jpeg(size_t& scan) {
    static size_t scanAt = 0;
    static const std::vector<uint8_t> jpeg = [] {
        Engine::Texture2D t(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                t.SetPixel(x, y, uint32_t(x * 16) << 24 | uint32_t(y * 16) << 16 | 0x80ff);
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("kiv_fuzz_image_cache_" + std::to_string(getpid()) + ".jpg"))
                                     .string();
        Kiv::Util::SaveTextureToLocalPath(t, path);
        std::vector<uint8_t> bytes = *Kiv::Util::GetFileBytes(path);
        std::remove(path.c_str());
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == 0xff && bytes[i + 1] == 0xda) {
                scanAt = i + 2;
                break;
            }
        return bytes;
    }();
    scan = scanAt;
    return jpeg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Engine::Debug::SetConsoleEcho(false), true);
    (void)quiet;
    const std::vector<uint8_t> input(data, data + size);
    try {
        (void)Kiv::Util::DecodeImage(input);
        (void)Kiv::Util::LoadSpriteFromBytesWithDecrypt(input, 1, 1);
        size_t scan = 0;
        std::vector<uint8_t> damaged = Jpeg(scan);
        if (scan > 0 && scan < damaged.size()) {
            for (size_t i = 0; i + 1 < input.size(); i += 2)
                damaged[scan + input[i] % (damaged.size() - scan)] ^= input[i + 1];
            if (!input.empty() && input[0] & 1)
                damaged.resize(scan + input[0] % (damaged.size() - scan));
            (void)Kiv::Util::DecodeImage(damaged);
            (void)Kiv::Util::LoadSpriteFromBytesWithDecrypt(Kiv::Util::SimpleEncrypt(damaged), 1,
                                                            1);
        }
    } catch (const std::exception&) {
    }
    (void)Kiv::SdkAnswerLog::Summary(std::string(input.begin(), input.end()));
    return 0;
}
