#pragma once
// An aim arc made of copies of a segment object laid along a smoothed path, with an arrow head
// at its end; or one strip mesh along the path. Segments are reused from call to call.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Kiv {

class ArrowManager : public Engine::Behaviour {
public:
    static void RegisterTypes();

    std::shared_ptr<Engine::GameObject> arrowObj;   // head template
    std::shared_ptr<Engine::GameObject> entityObj;  // segment template
    std::shared_ptr<Engine::Material> entityMat;    // strip material
    std::vector<std::shared_ptr<Engine::GameObject>> allEntity;
    std::shared_ptr<Engine::GameObject> arrowGameObject;

    // count is the number of path points; below 1 nothing is laid (logged).
    void CreatePath(const Engine::Vector3& start, const Engine::Vector3& end, float height,
                    int count);
    void CreatePath(const std::vector<Engine::Vector3>& points, int count);
    void CreateMesh(const std::vector<Engine::Vector3>& points, int count, int min, int max,
                    int height);
    // The segment at index, made when index is the next new one; activated. Null past that.
    Engine::GameObject* GetEntity(int index);
    // Deactivates every segment from sIndex on.
    void EnableEntity(int sIndex);
    // Four corners per quad, 16 slots a point less 8: a band of rectangles in the x-y plane.
    static std::vector<Engine::Vector3> GetVertices(const std::vector<Engine::Vector3>& path,
                                                    int min, int max, int height);
    // Quad index gives triangles (4k, 4k+2, 4k+3) and (4k, 4k+3, 4k+1) at triangles[6k].
    static void UpdateTrangles(int index, std::vector<int>& triangles, int currentCount);

    Engine::GameObject* entityMeshObject() const { return _entityObj.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LayPath(const std::vector<Engine::Vector3>& path);

    std::shared_ptr<Engine::GameObject> _entityObj;
    Engine::WeakRef<Engine::MeshFilter> _entityFiler;
    Engine::WeakRef<Engine::MeshRenderer> _entityRenderer;
};

}  // namespace Kiv
