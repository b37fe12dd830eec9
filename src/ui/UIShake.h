#pragma once
// Swings a target object about its z axis: bursts of `m_times` full swings between +/- half of
// `m_angle`, `m_delayTimes` apart, `m_totalTimes` bursts (or, with `m_isForever`, series of them
// `m_foreverDelayTime` apart). Setting `m_isPlay` starts a shake at the next frame; disabling the
// component stops it and puts the rotation back.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"

namespace Engine {
class GameObject;
}

namespace Kiv {

class UIShake : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIShake"; }

    Engine::WeakRef<Engine::GameObject> m_shakeObj;
    float m_speed = 300;  // degrees per second
    float m_angle = 50;   // full swing
    float m_standardAngle = 0;
    int m_times = 3;
    float m_delayTimes = 0.3f;
    int m_totalTimes = 2;
    float m_foreverDelayTime = 5;
    bool m_isFirstDelay = false;
    bool m_isForever = false;
    bool m_isPlay = false;

    // One burst.
    void Play();
    // A whole shake from the configured counts and delays.
    void PlayTolal();
    // Puts the target's rotation back (what disabling does).
    void RestoreRotation();

    float currentAngle() const { return _currentAngle; }

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override { RestoreRotation(); }

private:
    int _times = 0;
    float _currentAngle = 0;
    bool _isFinish = true;  // idle until played
    bool _isTurn = false;
    float _delayTimes = 0;
    int _totalTimes = 0;
    float _foreverDelayTime = 0;
    bool _isFirstDelay = false;
    bool _isForever = false;
    bool _isForeverFinish = false;
    Engine::Quaternion _orgRot;
};

}  // namespace Kiv
