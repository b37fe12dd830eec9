#pragma once
// Planar shadows: hands the ground object's transform to the materials of this object's
// renderers every frame, so that their shader can flatten the model onto the ground.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Kiv {

class PlaneShadowCaster : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.PlaneShadowCaster"; }

    Engine::WeakRef<Engine::Transform> reciever;  // the ground; set on the template

    void Update() override;
};

}  // namespace Kiv
