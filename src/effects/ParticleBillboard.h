#pragma once
// Turns an effect piece towards the main camera each frame, in one of four ways.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace Kiv {

class ParticleBillboard : public Engine::Behaviour {
public:
    static void RegisterTypes();

    enum class RenderMode {
        Billboard = 0,            // the camera's orientation
        HorizontalBillboard = 1,  // flat on the ground
        VerticalBillboard = 2,    // upright, facing the camera's yaw (plus mOffset)
        LookAtCamera = 3,
    };

    Engine::WeakRef<Engine::Camera> mCamera;
    RenderMode mRenderMode = RenderMode::Billboard;
    Engine::Vector3 mOffset{0, 0, 0};

    void OnBillboard();
    void OnHorizontalBillboard();
    void OnVerticalBillboard();
    void OnLookAtCamera();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
