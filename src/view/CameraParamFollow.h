#pragma once
// Its camera takes another camera's field of view every frame.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

namespace Kiv {

class CameraParamFollow : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.CameraParamFollow"; }

    Engine::WeakRef<Engine::Camera> m_camera;

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::WeakRef<Engine::Camera> _camera;
};

}  // namespace Kiv
