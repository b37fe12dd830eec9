#pragma once
// Vertex-wave settings of a water model, read by its shader's content; no behaviour here.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class WaterVertEffect : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.WaterVertEffect"; }

    float scale = 1;
    float speed = 1;
    Engine::Vector3 value{1, 1, 1};
};

}  // namespace Kiv
