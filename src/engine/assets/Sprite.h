#pragma once
// A rectangle of a texture, as UI images show it. Stored beside its texture under the same path.
#include <memory>
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Object.h"

namespace Engine {

class Sprite : public Object {
public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };
    static const AssetType& StaticType() { return AssetTypes::Sprite(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    // Pixel widths of the edges, for nine-slicing (border) and trimmed transparent space
    // (padding).
    struct Edges {
        float left = 0, bottom = 0, right = 0, top = 0;
    };
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Edges border;
    Edges padding;
    float pivotX = 0.5f, pivotY = 0.5f;
    float pixelsPerUnit = 100.f;
};

}  // namespace Engine
