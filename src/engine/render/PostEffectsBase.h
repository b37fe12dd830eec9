#pragma once
// The standard base of camera image effects: a device support check, materials made from the
// effect's shaders, and the effect switching itself off where it cannot run. When it starts it
// checks its resources, then runs its start hook.
#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Behaviour.h"
#include "engine/render/ImageEffect.h"

namespace Engine {

class PostEffectsBase : public Behaviour, public ImageEffect {
public:
    bool isSupported() const { return _isSupported; }

    // The effect's own check; the base only tests the device.
    virtual bool CheckResources();

protected:
    void Start() override;
    // Runs after the resource check when the effect starts.
    virtual void StartEffect() {}

    // Whether the device runs image effects; switches the effect off when it does not.
    bool CheckSupport();
    // The existing material when it already uses the shader; a new one otherwise; null when the
    // shader is missing or the device cannot run it.
    std::shared_ptr<Material> CheckShaderAndCreateMaterial(
        const std::shared_ptr<Shader>& shader, const std::shared_ptr<Material>& existing);
    // Marks the effect unsupported and switches it off.
    void NotSupported();

private:
    bool _isSupported = true;
};

}  // namespace Engine
