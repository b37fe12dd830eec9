/*
 * Reports a texture's memory as the reserved capacity of its pixel buffer, which may exceed the
 * bytes in use.
 */
#include "util/TextureExtensions.h"

#include "engine/assets/Texture2D.h"

namespace Kiv {

int64_t TextureExtensions::GetRuntimeMemorySize(const Engine::Texture2D* texture) {
    return texture ? int64_t(texture->pixels().capacity()) : 0;
}

int64_t TextureExtensions::GetStorageMemorySize(const Engine::Texture2D*) {
    return 0;
}

}  // namespace Kiv
