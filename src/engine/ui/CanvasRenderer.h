#pragma once
// The canvas's per-object draw state. Only the alpha it multiplies into the object's graphics is
// kept here; nothing draws.
#include <string>

#include "engine/core/Component.h"

namespace Engine {

class CanvasRenderer : public Component {
public:
    std::string TypeName() const override { return "Engine.CanvasRenderer"; }

    float GetAlpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha; }

private:
    float _alpha = 1;
};

}  // namespace Engine
