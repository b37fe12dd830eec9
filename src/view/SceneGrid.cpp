/*
 * Builds a flat mesh with one unit square for each cell whose value is 0. Awake prepares the mesh
 * and renderer and must run before BuildMesh, which does nothing without a stored filter and its
 * mesh. Each BuildMesh call replaces the whole mesh.
 */
#include "view/SceneGrid.h"

#include <algorithm>
#include <memory>

#include "engine/assets/AssetType.h"
#include "engine/core/TypeRegistry.h"
#include "resources/ResourceManager.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get().Register<SceneGrid, Engine::Behaviour>("Kiv.SceneGrid");
    return true;
}();
}  // namespace

void SceneGrid::Awake() {
    auto filter = GetComponent<Engine::MeshFilter>();
    auto renderer = GetComponent<Engine::MeshRenderer>();
    if (filter) {
        mMeshFilter = Engine::WeakRef(filter.get());
        // A mesh already assigned is kept and becomes the one that BuildMesh overwrites.
        if (!filter->sharedMesh) {
            filter->sharedMesh = std::make_shared<Engine::Mesh>();
            filter->sharedMesh->set_name("SceneGrid");
        }
    }
    if (renderer) {
        mRenderer = Engine::WeakRef(renderer.get());
        renderer->receiveShadows = false;
        renderer->shadowCastingMode = Engine::ShadowCastingMode::Off;
        if (ResourceManager* rm = ResourceManager::Instance()) {
            auto asset = rm->SpawnRawResources(kMaterialPath, Engine::AssetTypes::Material());
            // A failed load or an asset of another type gives null, and the renderer keeps its
            // material.
            if (auto m = std::dynamic_pointer_cast<Engine::Material>(asset))
                renderer->set_sharedMaterial(m);
        }
    }
}

void SceneGrid::BuildMesh(const std::vector<int>& cells, int width, int height) {
    Engine::MeshFilter* filter = mMeshFilter.get();
    if (!filter || !filter->sharedMesh) return;
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Vector2> uv;
    std::vector<int> triangles;
    size_t count =
        width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    // A short cell list limits the grid, so no index runs past its end; a size of zero or less
    // gives an empty mesh.
    count = std::min(count, cells.size());
    int x0 = -(width / 2), z0 = -(height / 2);
    for (size_t i = 0; i < count; ++i) {
        if (cells[i] != 0) continue;
        // Cells run along z first: for width 4 and height 3 the origin is (-2, -1), and cell 5
        // lies at x = -2 + 5 / 3 = -1, z = -1 + 5 % 3 = 1.
        float x = static_cast<float>(x0 + static_cast<int>(i) / height);
        float z = static_cast<float>(z0 + static_cast<int>(i) % height);
        int k = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(),
                        {{x, 0, z}, {x, 0, z + 1}, {x + 1, 0, z + 1}, {x + 1, 0, z}});
        uv.insert(uv.end(), {{0, 1}, {0, 0}, {1, 0}, {1, 1}});
        // Two triangles share the diagonal from k to k + 2, both wound clockwise seen from above.
        triangles.insert(triangles.end(), {k, k + 1, k + 2, k + 2, k + 3, k});
    }
    Engine::Mesh& mesh = *filter->sharedMesh;
    // Clearing first drops the old triangles, which could otherwise index vertices that a smaller
    // grid no longer has.
    mesh.Clear();
    mesh.vertices = std::move(vertices);
    mesh.uv = std::move(uv);
    mesh.SetTriangles(std::move(triangles));
}

}  // namespace Kiv
