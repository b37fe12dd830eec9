#pragma once
// The scale source of the effect scalers below it: its own local scale, a design scale, or none.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class UIEffectScaleParent : public Engine::Behaviour {
public:
    enum class ScaleType { None = 1, Parent = 2, Design = 3 };

    std::string TypeName() const override { return "Kiv.UIEffectScaleParent"; }

    ScaleType _scaleType = ScaleType::None;
    Engine::Vector3 designScale = Engine::Vector3::one();

    // What the scalers multiply by.
    Engine::Vector3 Scale() const;

    static void RegisterType();

protected:
    void Start() override;
};

}  // namespace Kiv
