/*
 * Limits the fill fraction and derives the preferred layout size from the sprite's rect.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace Engine {

void Image::set_fillAmount(float v) {
    // Out-of-range values are pulled in: 1.5 is stored as 1.
    _fillAmount = std::clamp(v, 0.0f, 1.0f);
}
float Image::preferredWidth() const {
    return sprite ? sprite->rect.width : 0;
}
float Image::preferredHeight() const {
    return sprite ? sprite->rect.height : 0;
}

}  // namespace Engine
