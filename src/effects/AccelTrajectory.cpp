/*
 * Each Update moves the object straight toward targetPosition by speed times frame time, adds the
 * swing and then calls CheckArrived on the new position. Start must run first: it sorts the speed
 * nodes and resets the index with which Update walks them.
 */
#include "effects/AccelTrajectory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "util/Debugger.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

void AccelTrajectory::Start() {
    Trajectory::Start();
    transform()->set_position(startPosition);
    Debugger::Assert(wave != 0, "wave can not be 0");
    timer = 0;
    curNodeIndex = 0;
    nodeNum = static_cast<int32_t>(addSpeedNodes.size());
    if (nodeNum > 0) std::stable_sort(addSpeedNodes.begin(), addSpeedNodes.end());
}

void AccelTrajectory::Update() {
    if (!_isRunning || _isPause) return;
    _costTime += FightTime::deltaTime();
    const float dt = Engine::Time::deltaTime();
    timer += dt;
    // At most one node is taken per frame, so nodes of equal time follow on successive frames.
    if (curNodeIndex < nodeNum &&
        timer >= addSpeedNodes[static_cast<size_t>(curNodeIndex)].timeNode) {
        _addSpeed = addSpeedNodes[static_cast<size_t>(curNodeIndex)].addSpeed;
        ++curNodeIndex;
    }
    _startSpeed += _addSpeed;
    Engine::Transform* t = transform();
    const Engine::Vector3 position = t->position();
    const Engine::Vector3 toTarget = targetPosition - position;
    const float length = toTarget.magnitude();
    // At speed 10 and a dt of 0.02 the step is 0.2 long; on the target itself it is zero, which
    // avoids dividing by zero.
    const Engine::Vector3 step =
        length > 0 ? Engine::Vector3(toTarget * (dt * _startSpeed / length)) : Engine::Vector3{};
    // A wave without a length swings nothing.
    const float lift =
        wave != 0 ? swing * std::sin(step.z * 2 * std::numbers::pi_v<float> / wave) : 0;
    t->set_position(position + step + Engine::Vector3(0, lift, 0));
    CheckArrived();
}

}  // namespace Kiv::B3::Base
