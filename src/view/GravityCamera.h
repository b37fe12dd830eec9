#pragma once
// Sways its camera with the device's tilt, then springs back towards the rest tilt once the
// device holds still.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class GravityCamera : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.GravityCamera"; }

    // Degrees of sway at full tilt in each direction.
    int rotaMaxY = 0, rotaMinY = 0, rotaMaxX = 0, rotaMinX = 0;
    float speed = 2;
    float reSpeed = 2;
    float resilienceSpeed = 0.8f;
    float resilienceScope = 0.7f;
    float delicacy = 0.1f;
    float scopeX = 1.8f;
    float scopeY = 1.8f;

    float dirX = 0, dirY = 0;
    float rotaX = 0, rotaY = 0, rotaZ = 0;
    Engine::Vector3 originRotation;
    Engine::Vector2 lastDir;
    Engine::Vector2 lastPos;
    // 1 following the tilt, 2 springing to the scaled tilt, 3 springing back.
    int state = 1;

protected:
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace Kiv
