#pragma once
// Carries its scene object from a start point to a target point over battle time and reports
// the arrival. Each kind gives the point of its path for the elapsed time in a local frame (z
// along the ground direction, y up the path plane); the base maps that frame to the world, turns
// the object along its motion, tests the arrival and calls back.
#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "util/Util.h"

namespace Kiv::B3::Base {

class Trajectory : public Engine::Behaviour {
public:
    static void RegisterTypes();

    Engine::Vector3 startPosition;
    Engine::Vector3 targetPosition;
    // When set, Init takes their world positions once.
    Engine::WeakRef<Engine::GameObject> startObj;
    Engine::WeakRef<Engine::GameObject> targetObj;
    float stoppingDistance = 0;
    float horizontalSpeed = 0;
    // Roll of the path plane about the ground direction, degrees.
    float angle = 0;
    bool isFinishDestroy = false;
    float totalTime = 0;
    bool isForwardLine = true;

    void set_CallBack(Util::VoidDelegateXArgs fn) { _callBack = std::move(fn); }
    float costTime() const { return _costTime; }
    void set_costTime(float t) { _costTime = t; }
    bool isRunning() const { return _isRunning; }

    // The start hook (before the first frame; Lua may call it): Init.
    void Start() override { Init(); }
    // A new flight from the current fields.
    virtual void Init();
    virtual Engine::Vector3 GetInitPosition() { return startPosition; }
    // The per-frame step (the engine calls it; Lua may too).
    void Update() override;
    virtual void UpdateTransPosition(const Engine::Vector3& position);
    virtual void OnUpdatePosition(const Engine::Vector3& lastPos, const Engine::Vector3& pos) {}
    virtual Engine::Vector3 CalcPosition() = 0;
    virtual void Stop() { _isRunning = false; }
    virtual void OnFinish();
    virtual bool IsPause() const { return _isPause; }
    virtual void SetPauseState(bool state) { _isPause = state; }

    // Ends the flight (Stop, then OnFinish) when the time is up, the target is passed or near.
    void CheckArrived();
    // On the first step after Init.
    bool IsFirstUpdate() const;

protected:
    void OnDestroy() override { _callBack = nullptr; }

    Util::VoidDelegateXArgs _callBack;
    float _costTime = 0;
    bool _isRunning = false;
    bool _isPause = false;
    Engine::Vector3 _direction;
    Engine::Matrix4x4 _lookMatrix;
    Engine::Vector3 _lastPosition;
};

}  // namespace Kiv::B3::Base
