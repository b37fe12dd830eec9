/*
 * Displaces an object at random for a set time and then puts it back. Play stores the rest
 * position and restarts two clocks; Update advances both, one timing the jumps of RandomShake, the
 * other the end of the shake.
 */
#include "world/anim/ShakeGameObject.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"

namespace Kiv::B3::Battle {

void ShakeGameObject::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ShakeGameObject, Engine::Behaviour>("Kiv.B3.Battle.ShakeGameObject")
            .Field("_selectTest", &ShakeGameObject::_selectTest);
        return true;
    }();
    (void)done;
}

void ShakeGameObject::SetConfigByParam(float shakeDelayTime, float shakeTime, float shakeRadius) {
    _shakeDelayTime = shakeDelayTime;
    _shakeTime = shakeTime;
    _shakeRadius = shakeRadius;
}

void ShakeGameObject::Play() {
    if (_isFinish) _orgPos = transform()->position();
    _curTime = 0;
    _beatTime = 0;
    _isFinish = false;
}

void ShakeGameObject::RandomShake() {
    // Each offset starts from the rest position, so jumps do not add up. The disc's y becomes the
    // world's z.
    const Engine::Vector2 r = Engine::Random::insideUnitCircle() * _shakeRadius;
    transform()->set_position({_orgPos.x + r.x, _orgPos.y, _orgPos.z + r.y});
}

void ShakeGameObject::Update() {
    if (_selectTest) {
        _selectTest = false;
        Play();
    }
    if (_isFinish) return;
    const float dt = Engine::Time::deltaTime();
    _curTime += dt;
    _beatTime += dt;
    // At most one jump a frame: with a delay of 0.001 and frames of 0.016 seconds, it jumps once
    // per frame.
    if (_beatTime >= _shakeDelayTime) {
        _beatTime = 0;
        RandomShake();
    }
    // Tested after the jump, so the rest position is set last.
    if (_curTime > _shakeTime) {
        transform()->set_position(_orgPos);
        _isFinish = true;
    }
}

}  // namespace Kiv::B3::Battle
