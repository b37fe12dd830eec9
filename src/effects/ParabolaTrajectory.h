#pragma once
// A ballistic arc y = a z^2 + b z from the start to the target under gravity g, with two
// fallbacks: a straight interpolation when the target is too steep (or the arc cannot reach it)
// and a linear mode at a fixed speed. The apex may be reported once.
#include "effects/Trajectory.h"

namespace Kiv::B3::Base {

class ParabolaTrajectory : public Trajectory {
public:
    enum class TrajectoryType : int32_t { Parabola = 0, Linear = 1 };
    enum class FunctionType : int32_t { Curve = 0, Interpolation = 1 };
    static constexpr float angleAjastFactor = 10;
    static constexpr float kTolerance = 0.1f;

    float b = 0.35f;
    bool isDebug = false;
    float g = 30;
    float angleToInterpolate = 0;
    float linearSpeed = 10;
    TrajectoryType trajectoryType = TrajectoryType::Parabola;

    void set_HighestCallBack(Util::VoidDelegateXArgs fn) { _highestCallBack = std::move(fn); }
    void SetTrajectoryType(int32_t type) { trajectoryType = static_cast<TrajectoryType>(type); }
    FunctionType funcType() const { return _funcType; }

    void Init() override;
    Engine::Vector3 CalcPosition() override;
    void OnUpdatePosition(const Engine::Vector3& lastPos, const Engine::Vector3& pos) override;
    virtual void OnHighest();

protected:
    void OnDestroy() override {
        Trajectory::OnDestroy();
        _highestCallBack = nullptr;
    }
    void InitTrajectory();
    void InitInterpolation();
    void InitCurve();
    void CalcCurve();
    void CalcPeak();

    float _a = 0;
    float _xp = 0, _yp = 0;
    float _adjustVal = 0;
    FunctionType _funcType = FunctionType::Curve;
    float _xe = 0, _ye = 0;
    float _dirToFloorRadian = 0;
    float _distanceX = 0;
    float _journeyLength = 0;
    Util::VoidDelegateXArgs _highestCallBack;
};

}  // namespace Kiv::B3::Base
