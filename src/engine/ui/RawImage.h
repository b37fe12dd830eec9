#pragma once
// A texture drawn in the rect with its own UV rectangle.
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class RawImage : public Graphic {
public:
    std::string TypeName() const override { return "Engine.RawImage"; }
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};
    float preferredWidth() const override;
    float preferredHeight() const override;
};

}  // namespace Engine
