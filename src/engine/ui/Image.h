#pragma once
// A sprite drawn in the rect: simple, sliced, tiled or filled (fillAmount 0..1).
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4
    };

    std::string TypeName() const override { return "Engine.Image"; }

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return _fillAmount; }
    void set_fillAmount(float v);

    // The sprite's own size in pixels (0 without a sprite).
    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    float _fillAmount = 1;
};

}  // namespace Engine
