#pragma once
// Heroes drawn with one renderer: the body of a base model (its child "mesh") and the part
// models are merged into one skinned mesh on the bones of the base model, on a new child
// "render_mesh". Also the material slots of that combined renderer.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {
class SkinnedMeshRenderer;
}

namespace Kiv {

class CombineMesh {
public:
    // Merges since unreferenced assets were last released; every ninth merge releases them.
    static int meshRecircleCount;

    // Spawns the base model path1 (not from the pool) and merges the parts path2 and path3
    // (empty paths skipped); without a "mesh" child logs "CombineMesh.Create, 找不到模型对象" and
    // answers the object as spawned. Null when path1 cannot be spawned.
    static std::shared_ptr<Engine::GameObject> Create(const std::string& path1,
                                                      const std::string& path2,
                                                      const std::string& path3,
                                                      const Engine::Vector3& pos,
                                                      const Engine::Quaternion& rotation);
    // The same with up to four parts (path2 to path5).
    static std::shared_ptr<Engine::GameObject> Create(
        const Engine::Vector3& pos, const Engine::Quaternion& rotation, const std::string& path1,
        const std::string& path2, const std::string& path3, const std::string& path4,
        const std::string& path5);
    // A new body "mesh" from the model at path (the old one destroyed), then the merge of the
    // parts path1 to path4; the object then starts over.
    static void ChangeMesh(Engine::GameObject* go, const std::string& path,
                           const std::string& path1, const std::string& path2,
                           const std::string& path3, const std::string& path4);
    // Hands the object back to the resource manager.
    static void Destroy(const std::shared_ptr<Engine::GameObject>& go);

    // The operations below add an empty skinned renderer to "render_mesh" when it has none; an
    // object without that child is a caller error.
    static std::vector<std::shared_ptr<Engine::Material>> GetBodyMaterials(Engine::GameObject* go);
    // Null when index is not below the number of materials.
    static std::shared_ptr<Engine::Material> GetBodyMaterial(Engine::GameObject* go, int index);
    // Replaces the material at index and answers the one replaced; null (and nothing replaced)
    // when the index is out of range.
    static std::shared_ptr<Engine::Material> ChangeIndexMaterial(
        Engine::GameObject* go, int index, std::shared_ptr<Engine::Material> material);
    // The same with a material loaded through the resource manager.
    static std::shared_ptr<Engine::Material> ChangeIndexMaterial(Engine::GameObject* go, int index,
                                                                 const std::string& materialPath);
    static void ChangeCombineMeshMaterialProperty(Engine::GameObject* go);
    static void ResetRecircleCount() { meshRecircleCount = 0; }

    // The merge itself, on an object already in the scene (parts without a skinned renderer
    // give their first plain renderer).
    static void Merge(Engine::GameObject* base, const std::vector<std::string>& partPaths);

private:
    static Engine::SkinnedMeshRenderer& RenderMesh(Engine::GameObject* go);
};

}  // namespace Kiv
