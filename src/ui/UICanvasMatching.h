#pragma once
// Tells the canvas scaler on its object to match the width on screens narrower than the design
// (16:9) and the height otherwise, then removes itself.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasScaler.h"

namespace Kiv {

class UICanvasMatching : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UICanvasMatching"; }

    Engine::WeakRef<Engine::CanvasScaler> _canvasScaler;
    float designRatio = 16.f / 9.f;

    static void RegisterType();

protected:
    void Start() override;
};

}  // namespace Kiv
