#pragma once
// A fan opened level towards the end point, carried by the projectile's own object; each new end
// point replaces it.
#include "effects/ProjectileBase.h"

namespace Kiv::B3::Base {

class ProjectileFan : public ProjectileBase {
public:
    static void RegisterTypes();

    std::shared_ptr<Engine::Object> _fanPrefab;

    bool IsFinished() const override { return _isFinished; }
    void SetStartPosition(const Engine::Vector3& p) override { _startPos = p; }
    void SetEndPosition(const Engine::Vector3& p) override;
    void SetSpeed(float) override {}
    void Destroy() override;
    std::shared_ptr<Engine::GameObject> GetMainObject() override { return _fanObject; }
    std::vector<std::shared_ptr<Engine::GameObject>> GetPauseObject() override {
        return {_fanObject};
    }

    const Engine::Vector3& endPos() const { return _endPos; }

protected:
    Engine::Vector3 _startPos;
    Engine::Vector3 _endPos;
    std::shared_ptr<Engine::GameObject> _fanObject;
    bool _isFinished = true;
};

}  // namespace Kiv::B3::Base
