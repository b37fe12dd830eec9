#pragma once
// Memory figures of a texture for the diagnostics.
#include <cstdint>

namespace Engine {
class Texture2D;
}

namespace Kiv {

class TextureExtensions {
public:
    // Bytes the texture holds at run time (its pixels); 0 without a texture.
    static int64_t GetRuntimeMemorySize(const Engine::Texture2D* texture);
    // Not known on this platform: 0.
    static int64_t GetStorageMemorySize(const Engine::Texture2D* texture);
};

}  // namespace Kiv
