#pragma once
// A random drift out along _moveUnit, a wait, the drift back, a rest; then again with new
// random times and distance. Ranges are (min, max), both ends included.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class RandomTime2MoveLeftRight : public Engine::Behaviour {
public:
    static void RegisterTypes();

    float _timeCount = 0;
    float _moveRandowTime = 0;
    float _randomWaitTime = 0;
    float _randomWaitTimeEnd = 0;
    float _dis = 0;
    Engine::Vector3 _orgPos;
    Engine::Vector3 _moveUnit{-1, 0, 0};
    Engine::Vector2 m_distance{10, 30};
    Engine::Vector2 m_randomMoveTimeRange{15, 30};
    Engine::Vector2 m_randomWaitTimeRange{5, 10};
    Engine::Vector2 m_randomWaitRangeTimeEnd{5, 10};

    void InitInfo();
    void SimpleMove();

protected:
    void Start() override { InitInfo(); }
    void Update() override { SimpleMove(); }
};

}  // namespace Kiv
