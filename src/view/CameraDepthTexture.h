#pragma once
// On a renderer whose shader reads the scene depth: each camera about to draw it is asked for a
// depth texture, and the shader's detail level is set to what the device can run.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"

namespace Kiv {

class CameraDepthTexture : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.CameraDepthTexture"; }

    static constexpr int kHighLod = 200;
    static constexpr int kLowLod = 100;

protected:
    void Awake() override;
    void OnWillRenderObject() override;

private:
    Engine::WeakRef<Engine::Renderer> mRen;
};

}  // namespace Kiv
