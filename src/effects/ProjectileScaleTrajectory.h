#pragma once
// A beam that grows from the caster to the target along a ScaleTrajectory, with an optional head
// at the start. It stays landed until destroyed, or shrinks into the target on StarDestroy and
// then runs the end action.
#include "effects/ProjectileBase.h"
#include "effects/ScaleTrajectory.h"

namespace Kiv::B3::Base {

class ProjectileScaleTrajectory : public ProjectileBase {
public:
    static void RegisterTypes();
    static constexpr float kHitShowTime = 1;
    static constexpr float kWaitForCalTime = 0.07f;

    std::shared_ptr<Engine::Object> _flyingPrefab;
    std::shared_ptr<Engine::Object> _hitPrefab;
    std::shared_ptr<Engine::Object> _headPrefab;

    bool IsFinished() const override { return _isFinished; }
    void SetStartPosition(const Engine::Vector3& p) override { _startPos = p; }
    void SetEndPosition(const Engine::Vector3& p) override;
    void SetSpeed(float speed) override;
    void Destroy() override;
    std::shared_ptr<Engine::GameObject> GetMainObject() override { return _flyingObject; }
    void StarDestroy() override;
    std::vector<std::shared_ptr<Engine::GameObject>> GetPauseObject() override {
        return {_flyingObject, _hitObject};
    }

    const std::shared_ptr<Engine::GameObject>& flyingObject() const { return _flyingObject; }
    const std::shared_ptr<Engine::GameObject>& hitObject() const { return _hitObject; }
    const std::shared_ptr<Engine::GameObject>& headObject() const { return _headObject; }
    ScaleTrajectory* parabolaControl() const { return _parabolaControl.get(); }
    const Engine::Vector3& endPos() const { return _endPos; }

protected:
    void Update() override;

    std::shared_ptr<Engine::GameObject> _flyingObject;
    std::shared_ptr<Engine::GameObject> _hitObject;
    std::shared_ptr<Engine::GameObject> _headObject;
    Engine::WeakRef<ScaleTrajectory> _parabolaControl;
    Engine::Vector3 _startPos;
    Engine::Vector3 _endPos;
    bool _isTrajectoryFinishedLastFrame = true;
    bool _isTrajectoryFinished = true;
    bool _isFinished = true;
    float _hitStartTime = 0;
};

}  // namespace Kiv::B3::Base
