/*
 * Gives each of a model's materials its own random draw of the shader parameters it declares,
 * once, when the component starts. Start takes the world position and the material list, hands
 * over to UpdateMats and then disables the component. UpdateMats reads both fields, so they must
 * be filled before it is called.
 */
#include "effects/VertexAnimate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/math/Vector4.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "util/Debugger.h"

namespace Kiv {

void VertexAnimate::RegisterTypes() {
    // The static local runs the registration on the first call; later calls do nothing.
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<VertexAnimate, Engine::Behaviour>("Kiv.VertexAnimate")
            .Field("minDirection", &VertexAnimate::minDirection)
            .Field("maxDirection", &VertexAnimate::maxDirection)
            .Field("minTimeScale", &VertexAnimate::minTimeScale)
            .Field("maxTimeScale", &VertexAnimate::maxTimeScale)
            .Field("minTimeDelay", &VertexAnimate::minTimeDelay)
            .Field("maxTimeDelay", &VertexAnimate::maxTimeDelay)
            .Field("offset", &VertexAnimate::offset);
        return true;
    }();
    (void)done;
}

Engine::Vector3 VertexAnimate::GetRandomData(const Engine::Vector3& min,
                                             const Engine::Vector3& max) {
    // The components are drawn independently: with the default range (0,0,0) to (1,0,0), x falls
    // between 0 and 1 while y and z stay 0.
    const float x = Engine::Random::Range(min.x, max.x);
    const float y = Engine::Random::Range(min.y, max.y);
    const float z = Engine::Random::Range(min.z, max.z);
    return {x, y, z};
}

float VertexAnimate::GetRandomData(float min, float max) {
    return Engine::Random::Range(min, max);
}

void VertexAnimate::Start() {
    position = transform()->position();
    // A skinned renderer wins; the plain mesh renderer is looked up only when there is none. With
    // neither, _materials stays as it was.
    if (auto skinned = GetComponent<Engine::SkinnedMeshRenderer>())
        _materials = skinned->materials();
    else if (auto mesh = GetComponent<Engine::MeshRenderer>())
        _materials = mesh->materials();
    UpdateMats();
    // The values are handed over once, so no per-frame work is left. A later change to the ranges
    // reaches the shaders only through another UpdateMats call.
    set_enabled(false);
}

void VertexAnimate::UpdateMats() {
    if (_materials.empty()) {
        Engine::Transform* root = transform()->root();
        Debugger::LogInfo(root->gameObject()->name() + "当前没有material" + gameObject()->name());
        return;
    }
    for (const auto& m : _materials) {
        // An empty material slot is skipped and the rest still get their values.
        if (!m) continue;
        // Each value goes only where the shader takes it.
        if (m->HasProperty("_Position"))
            m->SetVector("_Position", Engine::Vector4(position.x, position.y, position.z, 0));
        if (m->HasProperty("_TimeScale"))
            m->SetFloat("_TimeScale", GetRandomData(minTimeScale, maxTimeScale));
        if (m->HasProperty("_Direction")) {
            const Engine::Vector3 d = GetRandomData(minDirection, maxDirection);
            m->SetVector("_Direction", Engine::Vector4(d.x, d.y, d.z, 0));
        }
        if (m->HasProperty("_TimeDelay"))
            m->SetFloat("_TimeDelay", GetRandomData(minTimeDelay, maxTimeDelay));
        if (m->HasProperty("_Offset")) m->SetFloat("_Offset", offset);
    }
}

}  // namespace Kiv
