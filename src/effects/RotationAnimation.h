#pragma once
// Repeated passes from the object's orientation at start to a target one (Euler angles, 0 keeps
// that axis), each pass snapping back to the start; idle until started by Lua or reStart.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class RotationAnimation : public Engine::Behaviour {
public:
    static void RegisterTypes();

    float duration = 0;      // all passes
    float onceDuration = 0;  // one pass
    float x = 0, y = 0, z = 0;
    bool reStart = false;
    float times = 0;
    float nowTimes = 0;
    float nowDuration = 0;
    Engine::Vector3 endRot;
    Engine::Vector3 startRot;

    void StartRotation();
    bool IsStart() const { return _isStart; }
    void AnimationEnd() { _isStart = false; }
    Engine::Vector3 GetNowRotation() const;

protected:
    void Update() override;

private:
    bool _isStart = false;
};

}  // namespace Kiv
