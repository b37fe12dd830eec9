#pragma once
// The fly's shot from a start point that Lua gives (plus the record's offset) to the target's
// spine joint or the default position; it never asks whether the target still lives.
#include "effects/FlyEffect.h"

namespace Kiv::B3::Base {

class PositionFlyEffect : public FlyEffect {
public:
    // The world start point; set before Init.
    void SetStartPosition(const Engine::Vector3& p) { _startPosition = p; }
    void Init(int32_t id) override;
    void Reset() override;
    void Update() override;

protected:
    bool InitActive() override;

    Engine::Vector3 _startPosition;
};

}  // namespace Kiv::B3::Base
