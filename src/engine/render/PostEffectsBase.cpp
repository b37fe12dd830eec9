/*
 * Runs the device check when an effect starts and hands out materials for its shaders; a failed
 * check disables the component.
 */
#include "engine/render/PostEffectsBase.h"

#include "engine/app/SystemInfo.h"

namespace Engine {

bool PostEffectsBase::CheckResources() {
    return CheckSupport();
}

void PostEffectsBase::Start() {
    // The result is not used: StartEffect runs even after a failed check.
    CheckResources();
    StartEffect();
}

bool PostEffectsBase::CheckSupport() {
    _isSupported = true;
    if (!SystemInfo::supportsImageEffects()) {
        NotSupported();
        return false;
    }
    return true;
}

std::shared_ptr<Material> PostEffectsBase::CheckShaderAndCreateMaterial(
    const std::shared_ptr<Shader>& shader, const std::shared_ptr<Material>& existing) {
    if (!shader || !shader->isSupported) return nullptr;
    // Shaders are compared by pointer, so repeated calls keep one material until the shader object
    // changes.
    if (existing && existing->shader == shader) return existing;
    auto m = std::make_shared<Material>();
    m->set_name(shader->name());
    m->shaderName = shader->name();
    m->shader = shader;
    return m;
}

void PostEffectsBase::NotSupported() {
    _isSupported = false;
    set_enabled(false);
}

}  // namespace Engine
