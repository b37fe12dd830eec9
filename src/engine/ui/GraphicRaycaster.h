#pragma once
// Lets the graphics of its canvas take pointer hits. A canvas without one is hit as before; a
// disabled one keeps the canvas's own graphics out of the hit test. It needs a canvas on its
// object and adds one when missing.
#include <string>

#include "engine/core/Behaviour.h"

namespace Engine {

class Canvas;

class GraphicRaycaster : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.GraphicRaycaster"; }

    bool ignoreReversedGraphics = true;

    // Whether the graphics whose nearest canvas is this one are hit-tested.
    static bool Accepts(const Canvas& canvas);

protected:
    void Awake() override;
};

}  // namespace Engine
