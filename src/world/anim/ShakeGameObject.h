#pragma once
// A random shake: every `_shakeDelayTime` seconds the object jumps to a random point of a disc
// of `_shakeRadius` around its rest position (on the ground plane), for `_shakeTime` seconds,
// then stands at rest again.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace Kiv::B3::Battle {

class ShakeGameObject : public Engine::Behaviour {
public:
    static void RegisterTypes();

    void SetConfigByParam(float shakeDelayTime, float shakeTime, float shakeRadius);
    // A shake started during a shake keeps the first rest position.
    void Play();
    void RandomShake();

    bool isFinish() const { return _isFinish; }
    const Engine::Vector3& orgPos() const { return _orgPos; }

    bool _selectTest = false;  // set in the editor's inspector: plays once

protected:
    void Update() override;

private:
    bool _isFinish = true;
    float _curTime = 0;
    float _beatTime = 0;
    float _shakeDelayTime = 0.001f;
    float _shakeTime = 0.2f;
    float _shakeRadius = 0.1f;
    Engine::Vector3 _orgPos;
};

}  // namespace Kiv::B3::Battle
