/*
 * Moves an object away from its resting place and back in repeated rounds on one clock. InitInfo
 * draws a round's times and distance and takes the current local position as origin; SimpleMove
 * works out the phase from the elapsed time alone and calls InitInfo again after the final rest.
 */
#include "effects/RandomTime2MoveLeftRight.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"

namespace Kiv {

void RandomTime2MoveLeftRight::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<RandomTime2MoveLeftRight, Engine::Behaviour>("Kiv.RandomTime2MoveLeftRight")
            .Field("_moveUnit", &RandomTime2MoveLeftRight::_moveUnit)
            .Field("m_distance", &RandomTime2MoveLeftRight::m_distance)
            .Field("m_randomMoveTimeRange", &RandomTime2MoveLeftRight::m_randomMoveTimeRange)
            .Field("m_randomWaitTimeRange", &RandomTime2MoveLeftRight::m_randomWaitTimeRange)
            .Field("m_randomWaitRangeTimeEnd", &RandomTime2MoveLeftRight::m_randomWaitRangeTimeEnd);
        return true;
    }();
    (void)done;
}

void RandomTime2MoveLeftRight::InitInfo() {
    using Engine::Random;
    _timeCount = 0;
    _moveRandowTime = Random::Range(m_randomMoveTimeRange.x, m_randomMoveTimeRange.y);
    _randomWaitTime = Random::Range(m_randomWaitTimeRange.x, m_randomWaitTimeRange.y);
    _randomWaitTimeEnd = Random::Range(m_randomWaitRangeTimeEnd.x, m_randomWaitRangeTimeEnd.y);
    _dis = Random::Range(m_distance.x, m_distance.y);
    _orgPos = transform()->localPosition();
}

void RandomTime2MoveLeftRight::SimpleMove() {
    _timeCount += Engine::Time::deltaTime();
    const float t = _timeCount;
    const float m = _moveRandowTime;
    Engine::Transform* tr = transform();
    // With m 20, a wait of 5, a distance of 10 and the default unit, x is 5 below the origin at t
    // = 10 and 7.5 below at t = 30.
    if (t < m) {
        tr->set_localPosition(_orgPos + _moveUnit * (_dis * t / m));
        return;
    }
    const float a = t - m;
    if (a <= _randomWaitTime) return;  // waiting at the far point
    const float back = a - _randomWaitTime;
    if (back < m) {
        tr->set_localPosition(_orgPos + _moveUnit * (_dis * (1 - back / m)));
    } else if (back > m + _randomWaitTimeEnd) {
        // The last step back can stop short of the origin, so the exact place is restored before
        // InitInfo reads it; otherwise the origin would creep from round to round.
        tr->set_localPosition(_orgPos);
        InitInfo();
    }
}

}  // namespace Kiv
