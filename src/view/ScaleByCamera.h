#pragma once
// Keeps an object the same size on screen: its scale grows with its distance to the camera
// (scale 1 at mDist).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

namespace Kiv {

class ScaleByCamera : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.ScaleByCamera"; }

    Engine::WeakRef<Engine::Camera> mGameCamera;  // the main camera when not set
    float mDist = 18;

protected:
    void Update() override;
};

}  // namespace Kiv
