#pragma once
// Marks its object's mesh as geometry for a navigation mesh built at run time: while the
// target is enabled its mesh holder is listed, and Collect turns the listed holders into build
// sources. The list is shared by all targets, so one Collect gathers the whole scene.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/NavMeshBuildSource.h"
#include "engine/render/MeshFilter.h"

namespace Kiv::B3::Base {

class DynamicNavMeshTarget : public Engine::Behaviour {
public:
    static void RegisterTypes();

    // The holders of the enabled targets, in the order they were enabled; an entry may be
    // empty (an object without a holder) or gone (a holder destroyed since).
    static std::vector<Engine::WeakRef<Engine::MeshFilter>> m_Meshes;

    // Appends one mesh source (local-to-world matrix of the holder, area 0) per listed holder
    // that still exists and has a mesh.
    static void Collect(std::vector<Engine::NavMeshBuildSource>& sources);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The entry this target listed, so that disabling it takes out that one even when the
    // object's holder changed or went away in between.
    Engine::WeakRef<Engine::MeshFilter> _listed;
    bool _isListed = false;
};

}  // namespace Kiv::B3::Base
