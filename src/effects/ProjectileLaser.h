#pragma once
// A laser between two points: a head at the start, a flat body stretched between the points and
// turned to face the camera, and an impact drawn a little towards the camera from the end point.
// Every SetEndPosition re-aims the three pieces.
#include <optional>
#include <vector>

#include "effects/LaserBodyAnimation.h"
#include "effects/ProjectileBase.h"

namespace Kiv::B3::Base {

class ProjectileLaser : public ProjectileBase {
public:
    static void RegisterTypes();

    float _laserHitScale = 2;
    // Read by the laser effect: whether the beam follows a moving target.
    bool attackFollowTarget = true;
    std::shared_ptr<Engine::Object> _laserHeadPrefab;
    std::shared_ptr<Engine::Object> _laserBodyPrefab;
    std::shared_ptr<Engine::Object> _laserHitPrefab;
    bool _skillFinished = false;

    bool IsFinished() const override { return _skillFinished; }
    void SetStartPosition(const Engine::Vector3& p) override { _startPos = p; }
    void SetEndPosition(const Engine::Vector3& p) override;
    void SetSpeed(float) override {}
    void Destroy() override;
    std::vector<std::shared_ptr<Engine::GameObject>> GetPauseObject() override {
        return {_laserHeadObject, _laserBodyObject, _laserHitObject};
    }
    // Resizes the impact's particles: each child's start size = the size it was made with x s.
    void SetHitScale(float s);

    const std::shared_ptr<Engine::GameObject>& headObject() const { return _laserHeadObject; }
    const std::shared_ptr<Engine::GameObject>& bodyObject() const { return _laserBodyObject; }
    const std::shared_ptr<Engine::GameObject>& hitObject() const { return _laserHitObject; }

protected:
    Engine::Vector3 _startPos;
    Engine::Vector3 _endPos;
    std::shared_ptr<Engine::GameObject> _laserHeadObject;
    std::shared_ptr<Engine::GameObject> _laserBodyObject;
    std::shared_ptr<Engine::GameObject> _laserHitObject;
    // The body's animation, taken when the body is made: a following laser is re-aimed each frame.
    Engine::WeakRef<LaserBodyAnimation> _laserBodyAnimation;
    bool _isFinished = true;

private:
    // A fresh copy holds its template's start sizes (none where a child has no particle
    // system); the hit scale always multiplies these, never sizes already scaled.
    std::vector<std::optional<float>> _laserHitStartSizes;
    void TakeHitStartSizes();
    void ResizeHitParticles();
};

}  // namespace Kiv::B3::Base
