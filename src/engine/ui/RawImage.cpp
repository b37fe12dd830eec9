/*
 * Preferred size is the texture's pixel size scaled by the UV rectangle, zero without a texture.
 */
#include "engine/ui/RawImage.h"

namespace Engine {

float RawImage::preferredWidth() const {
    return texture ? static_cast<float>(texture->width()) * uvRect.width : 0;
}
float RawImage::preferredHeight() const {
    return texture ? static_cast<float>(texture->height()) * uvRect.height : 0;
}

}  // namespace Engine
