#pragma once
// Watches its camera's target texture: while the camera has none, or the device lost it, the
// callback is called every frame (with an empty array) so that Lua makes a new one.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "util/Util.h"

namespace Kiv {

class RenderTextureCheck : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.RenderTextureCheck"; }

    void SetCreateCallback(Util::VoidDelegateXArgs callback) { _createCb = std::move(callback); }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::WeakRef<Engine::Camera> _camera;
    Util::VoidDelegateXArgs _createCb;
};

}  // namespace Kiv
