#pragma once
// A building that fires from whichever of its fire joints is nearest to its target.
#include <array>

#include "engine/math/Vector3.h"
#include "world/building/Building.h"

namespace Kiv::B3::Base {

class Bunker : public Building {
public:
    static constexpr std::array<const char*, 6> _guaName = {"gua_fire1", "gua_fire2", "gua_fire3",
                                                            "gua_fire4", "gua_fire5", "gua_fire6"};
    // A joint farther than this (squared) from the target never fires.
    static constexpr float kMaxSqrDistance = 9999;

    void SetTargetPosition(const Engine::Vector3& p) override { _targetPos = p; }
    // The nearest fire joint (the first on ties), else the model itself; null without a model.
    Engine::Transform* FireTransform() override;
    const Engine::Vector3& targetPosition() const { return _targetPos; }

private:
    Engine::Vector3 _targetPos{0, 0, 0};
};

}  // namespace Kiv::B3::Base
