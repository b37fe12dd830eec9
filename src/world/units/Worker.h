#pragma once
// A base builder: its model is spawned whole (not pooled), it walks the navigation mesh when its
// agent stands on it, and it has no joint root, so joint-based calls find nothing.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/physics/NavMeshAgent.h"
#include "world/character/Character.h"

namespace Engine {
class GameObject;
}

namespace Kiv::B3::Base {

class Worker : public Character {
public:
    static void RegisterTypes();

    void InitAssetPath(const std::string& path) { _modelPath = path; }
    void Init(int32_t id) override;
    // Ignored unless the agent stands on the mesh (a disabled agent does not).
    void Goto(const Engine::Vector3& dest, float range) override;
    void Rotateto(const Engine::Quaternion& rot) override;
    void SetEnableNavMeshAgent(bool isEnable) override;
    float GetRunAnimationSpeed() const override;
    std::optional<MaterialMap> GetMaterials() const override;
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }
    void Destroy() override;

    const std::string& modelPath() const { return _modelPath; }
    // GetModel answers none for a worker; this is its model.
    Engine::GameObject* model() const { return _model.get(); }
    Engine::NavMeshAgent* navMeshAgent() const { return _navMeshAgent.get(); }

private:
    Engine::NavMeshAgent* NeedAgent() const;

    std::string _modelPath;
    std::shared_ptr<Engine::GameObject> _model;
    std::shared_ptr<Engine::GameObject> _attachObject;
    Engine::WeakRef<Engine::NavMeshAgent> _navMeshAgent;
};

}  // namespace Kiv::B3::Base
