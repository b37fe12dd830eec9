#pragma once
// The login camera's aspect fit: the scene is placed for 16:9; narrower screens pull the camera
// back and narrow its view, wider ones the reverse.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Camera;
}

namespace Kiv {

class LoginCameAjustment : public Engine::Behaviour {
public:
    static constexpr float kReferenceAspect = 1.778f;

    std::string TypeName() const override { return "Kiv.LoginCameAjustment"; }

    Engine::WeakRef<Engine::Camera> cam;
    Engine::Vector3 oriPos;
    float oriFov = 0;
    bool isCamPos = true;
    float fScale = 1;

    // Places the camera for the current fScale.
    void CalcCamPos();
    void CalcAspect();

    static void RegisterType();

protected:
    void Start() override;
    // Stands for the moment just before the camera renders (the last call of the frame here).
    void LateUpdate() override;

private:
    void UpdateScale();
};

}  // namespace Kiv
