#pragma once
// A drop shadow under the graphic of its object: the colour and offset it is drawn with. Nothing
// draws it here.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Shadow : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.Shadow"; }

    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};

}  // namespace Engine
