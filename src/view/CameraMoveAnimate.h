#pragma once
// A timed flight of its own camera to a target pose (position, rotation by spherical blend,
// field of view); the callback hears the end with an empty array.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "util/Util.h"

namespace Kiv {

class CameraMoveAnimate : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.CameraMoveAnimate"; }

    Engine::Vector3 targetPosition;
    Engine::Quaternion targetRot;
    float targetFieldOfView = 60;

    // From the camera's pose now; a duration of 0 or less puts it at the target at once.
    void StartAnimate(float duration);
    void SetAnimateEndBack(Util::VoidDelegateXArgs callback) { _func = std::move(callback); }
    bool IsStartAnimate() const { return _isStartAnimate; }
    // Forgets the callback.
    void Destroy() { _func = nullptr; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Apply(float k);
    void Finish();

    bool _isStartAnimate = false;
    float _curTime = 0;
    float targetTime = 0;
    Util::VoidDelegateXArgs _func;
    Engine::Vector3 _curPosition;
    Engine::Quaternion _curRot;
    float _curFieldOfView = 0;
    Engine::WeakRef<Engine::Camera> _camera;
};

}  // namespace Kiv
