/*
 * Keeps one list, shared by all targets, of mesh holders that shape a run-time navigation mesh.
 * Enabling a target appends an entry and keeps a copy, disabling it removes the entry that matches
 * the copy, and Collect turns what is usable in the list at that moment into build sources.
 */
#include "world/DynamicNavMeshTarget.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv::B3::Base {

std::vector<Engine::WeakRef<Engine::MeshFilter>> DynamicNavMeshTarget::m_Meshes;

void DynamicNavMeshTarget::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<DynamicNavMeshTarget, Engine::Behaviour>(
            "Kiv.B3.Base.DynamicNavMeshTarget");
        return true;
    }();
    (void)done;
}

void DynamicNavMeshTarget::OnEnable() {
    Engine::GameObject* go = gameObject();
    _listed = go ? Engine::WeakRef<Engine::MeshFilter>(go->GetComponent<Engine::MeshFilter>())
                 : Engine::WeakRef<Engine::MeshFilter>();
    // Listed even when empty, so each enable has an entry for the next disable to take out.
    m_Meshes.push_back(_listed);
    _isListed = true;
}

void DynamicNavMeshTarget::OnDisable() {
    if (!_isListed) return;
    _isListed = false;
    // Erases one match at most: if two entries compare the same, the second stays listed.
    auto it = std::find_if(m_Meshes.begin(), m_Meshes.end(),
                           [this](const auto& entry) { return entry.SameAs(_listed); });
    if (it != m_Meshes.end()) m_Meshes.erase(it);
    _listed.reset();
}

void DynamicNavMeshTarget::Collect(std::vector<Engine::NavMeshBuildSource>& sources) {
    for (const auto& entry : m_Meshes) {
        Engine::MeshFilter* holder = entry.get();
        // Unusable entries are passed over, not erased; they stay until a target is disabled.
        if (!holder || !holder->sharedMesh || holder->sharedMesh->IsDestroyed()) continue;
        Engine::Transform* t = holder->transform();
        if (!t) continue;
        Engine::NavMeshBuildSource source;
        source.shape = Engine::NavMeshBuildSourceShape::Mesh;
        source.sourceObject = holder->sharedMesh;
        source.transform = t->localToWorldMatrix();
        source.area = 0;
        sources.push_back(std::move(source));
    }
}

}  // namespace Kiv::B3::Base
