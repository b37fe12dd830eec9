#pragma once
// A beam stretched from the start to a tip that moves to the target, then, optionally, shrunk
// into the target. The object is the beam's midpoint, facing the start, turned to the camera.
#include "effects/Trajectory.h"

namespace Kiv::B3::Base {

class ScaleTrajectory : public Trajectory {
public:
    float linearSpeed = 10;
    // The length of the beam model at scale 1.
    float lineInitLength = 1;
    float scaleXRate = 1;
    float scaleYRate = 1;
    bool hasDestroyAnimate = true;

    void Start() override;
    void Init() override;
    Engine::Vector3 GetInitPosition() override;
    void Update() override;
    Engine::Vector3 CalcPosition() override;
    void UpdateTransPosition(const Engine::Vector3& position) override;
    // The shrinking phase, or the finish at once without one.
    void StarDestroy();
    bool isShrinking() const { return _isStarDestroy; }

private:
    Engine::Vector3 GetInitScale();
    void FaceStart();

    bool _isStarDestroy = false;
    float _distance = 0;
};

}  // namespace Kiv::B3::Base
