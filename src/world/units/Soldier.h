#pragma once
// A battle unit on the navigation mesh: its model comes from the pool, it can die into a tomb
// and be revived, and its agent walks the area of its location type.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NavMeshAgent.h"
#include "world/HerdAnimation.h"
#include "world/character/Character.h"

namespace Engine {
class GameObject;
class Renderer;
class Texture2D;
}  // namespace Engine

namespace Kiv::B3::Base {

class Soldier : public Character {
public:
    static void RegisterTypes();

    void InitAssetPath(const std::string& path) { _modelPath = path; }
    void Init(int32_t id) override;
    void InitNavMeshAgent(int32_t value);
    void ChangeModel(const std::string& path);
    void Metamorphose(const std::string& path) { ChangeModel(path); }
    void ShowModel(bool show);
    void HideModel() { ShowModel(false); }
    void ShowTomb(float y, const std::string& path);
    void Goto(const Engine::Vector3& dest, float range) override;
    void SetEnableNavMeshAgent(bool isEnable) override;
    void SetSpeed(float speed) override;
    float GetRunAnimationSpeed() const override;
    bool IsSoldier() const override { return true; }
    float GetWidth() const override;
    float GetLength() const override { return GetWidth(); }
    float GetHeight() const override;
    std::shared_ptr<Engine::GameObject> GetModel() const override { return _model; }
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }
    // Loads the texture (anything else counts as none) and puts it on every material of the map
    // that has a main texture.
    void SetModelMainTex(const std::string& texturePath);
    std::optional<MaterialMap> GetMaterials() const override;
    // One private copy of the material in place of the body's materials, keeping the body's own
    // main texture; the originals are put back first, so swaps never stack.
    void ChangeMaterialsUseOldMainTexture(const std::string& matPath) override;
    void RecoverAllBodyMaterial() override;
    void OnDead() override;
    void OnRebirth() override;
    void Destroy() override;
    void CreateModel(const Engine::Vector3& localPosition,
                     const Engine::Quaternion& localRotation) override;

    const std::string& modelPath() const { return _modelPath; }
    Engine::GameObject* tomb() const { return _tomb.get(); }
    Engine::NavMeshAgent* navMeshAgent() const { return _navMeshAgent.get(); }
    float speed() const { return _speed; }
    HerdAnimation* instancing() const { return _instancing.get(); }

protected:
    void Update() override;

private:
    void ReleaseModel();
    void ReleaseTomb();
    // The renderer whose materials the map holds, and its key: the model's, or the tomb's.
    Engine::Renderer* BodyRenderer(std::string& key) const;
    // The agent, or the missing-object error the agent-driven operations raise without one.
    Engine::NavMeshAgent* NeedAgent() const;
    // The crowd player's vertex caches are keyed by the model's materials: released before a
    // change of them and registered again after (nothing while the tomb's are the body's).
    void ReleaseInstancingCache() const;
    void RebuildInstancingCache() const;

    std::string _modelPath;
    std::shared_ptr<Engine::GameObject> _model;
    std::shared_ptr<Engine::GameObject> _attachObject;
    float _speed = 0;
    Engine::WeakRef<Engine::CapsuleCollider> _cc;
    std::shared_ptr<Engine::GameObject> _tomb;
    Engine::WeakRef<Engine::NavMeshAgent> _navMeshAgent;
    std::shared_ptr<Engine::Texture2D> _modelMainTex;
    Engine::WeakRef<HerdAnimation> _instancing;
    // Whether the soldier's reference on its model's caches is registered (GetMaterials, const,
    // may move it).
    mutable bool _instancingHeld = false;
};

}  // namespace Kiv::B3::Base
