/*
 * Turns elapsed time into a triangle wave on the object's world height. Awake records the resting
 * height and Update writes each height from it afresh, so no drift builds up. Stop needs Awake to
 * have run first.
 */
#include "world/building/BuildingFlow.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

void BuildingFlow::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<BuildingFlow, Engine::Behaviour>("BuildingFlow")
            .Field("_runTime", &BuildingFlow::_runTime)
            .Field("_height", &BuildingFlow::_height);
        return true;
    }();
    (void)done;
}

void BuildingFlow::Awake() {
    _orgHeight = transform()->position().y;
}

void BuildingFlow::Replay() {
    _isStop = false;
    _curTime = 0;
}

void BuildingFlow::Stop() {
    _isStop = true;
    SetHeight(_orgHeight);
}

void BuildingFlow::SetHeight(float y) {
    Engine::Transform* t = transform();
    Engine::Vector3 p = t->position();
    p.y = y;
    t->set_position(p);
}

void BuildingFlow::Update() {
    if (_isStop || _height == 0 || _runTime == 0) return;
    if (_curTime >= _runTime) _curTime = 0;
    _curTime += Engine::Time::deltaTime();
    // Climbs to 1 at half time, then falls: with 1.2 and 0.3, a clock of 0.3 gives 0.5, hence 0.25
    // above rest.
    const float f =
        _curTime <= _runTime / 2 ? 2 * _curTime / _runTime : 2 * (_runTime - _curTime) / _runTime;
    SetHeight(_orgHeight + _DefaultHeight + _height * f);
}
