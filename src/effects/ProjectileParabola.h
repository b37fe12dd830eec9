#pragma once
// One shot on a ballistic arc: the flying object rides its ParabolaTrajectory, a shadow follows it
// on the ground and a hit object shows at the landing point.
#include "effects/ParabolaTrajectory.h"
#include "effects/ProjectileBase.h"

namespace Kiv::B3::Base {

class ProjectileParabola : public ProjectileBase {
public:
    static void RegisterTypes();
    static constexpr float kHitShowTime = 1;
    static constexpr float kWaitForCalTime = 0.07f;
    // Where new instances wait until their trajectory places them.
    static Engine::Vector3 ParkingPoint() { return {0, -100, 0}; }

    std::shared_ptr<Engine::Object> _flyingPrefab;
    std::shared_ptr<Engine::Object> _hitPrefab;
    std::shared_ptr<Engine::Object> _shadowPrefab;
    float _shadowScale = 0.3f;

    bool IsFinished() const override { return _isFinished; }
    void SetStartPosition(const Engine::Vector3& p) override { _startPos = p; }
    void SetEndPosition(const Engine::Vector3& p) override;
    void SetSpeed(float speed) override;
    void Destroy() override;
    std::shared_ptr<Engine::GameObject> GetMainObject() override { return _flyingObject; }
    std::vector<std::shared_ptr<Engine::GameObject>> GetPauseObject() override {
        return {_flyingObject, _hitObject, _shadowObject};
    }

    const std::shared_ptr<Engine::GameObject>& flyingObject() const { return _flyingObject; }
    const std::shared_ptr<Engine::GameObject>& hitObject() const { return _hitObject; }
    const std::shared_ptr<Engine::GameObject>& shadowObject() const { return _shadowObject; }
    ParabolaTrajectory* parabolaControl() const { return _parabolaControl.get(); }

protected:
    void Update() override;

    std::shared_ptr<Engine::GameObject> _flyingObject;
    std::shared_ptr<Engine::GameObject> _hitObject;
    std::shared_ptr<Engine::GameObject> _shadowObject;
    Engine::WeakRef<ParabolaTrajectory> _parabolaControl;
    Engine::Vector3 _startPos;
    Engine::Vector3 _endPos;
    bool _isTrajectoryFinishedLastFrame = true;
    bool _isTrajectoryFinished = true;
    bool _isFinished = true;
    float _hitStartTime = 0;
};

}  // namespace Kiv::B3::Base
