#pragma once
// A battle hero: its model is one to three part templates (body, then equipment) merged into one
// skinned renderer "render_mesh" (one part is spawned as it is), rebuilt when the parts change;
// body materials are swapped per slot of that renderer; mana regenerates over time; the head-bar
// texts wait in the head-bar data until the bar exists.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NavMeshAgent.h"
#include "world/character/Character.h"

namespace Engine {
class GameObject;
}

namespace Kiv::B3::Base {

class Hero : public Character {
public:
    static constexpr const char* kRenderMesh = "render_mesh";

    static void RegisterTypes();

    void ClearAssetPath() { _modelPaths.clear(); }
    void InitAssetPath(const std::string& path) { _modelPaths.push_back(path); }
    void Init(int32_t id) override;
    // Rebuilt from [p1, p2, p3] at the old model's local pose, after its body materials were put
    // back; the new model's materials are saved.
    void ChangeModel(const std::string& p1, const std::string& p2, const std::string& p3);
    void Metamorphose(const std::string& path) { ChangeModel(path, "", ""); }
    // Each slot of a three-part model gets a copy of the material carrying the slot's main
    // texture; the originals are put back first.
    void ChangeMaterialsUseOldMainTexture(const std::string& matPath) override;
    void ChangeBodyMaterial(int32_t index, const std::string& matPath) override;
    void RecoverBodyMaterial(int32_t index) override;
    // Every slot of the longest saved list.
    void RecoverAllBodyMaterial() override;
    std::optional<MaterialMap> GetMaterials() const override;
    Engine::Transform* GetMeshTransform() override;

    void SetShowOutLine(bool show) { _showOutLine = show; }
    void SetAutoAddMpState(bool state) { _autoAddMp = state; }
    void SetMpSpeed(float mpSpeed) override { _mpSpeed = mpSpeed; }
    float GetCurMp() const { return _curMp; }
    void SetCurMp(float v);
    void SetMaxMp(float v);

    void SetSelectHero(bool select);
    void SetArtifact(const std::string& path, int32_t quality, int32_t star,
                     const std::string& starIconPath);

    void InitNavMeshAgent(int32_t value);
    void SetEnableNavMeshAgent(bool isEnable) override;
    void SetSpeed(float speed) override;
    float GetRunAnimationSpeed() const override;
    void Goto(const Engine::Vector3& dest, float range) override;
    void ShowModel(bool show);
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }
    bool IsHero() const override { return true; }
    float GetWidth() const override;
    float GetLength() const override { return GetWidth(); }
    float GetHeight() const override;
    std::shared_ptr<Engine::GameObject> GetModel() const override { return _model; }
    void CreateModel(const Engine::Vector3& localPosition,
                     const Engine::Quaternion& localRotation) override;
    void Destroy() override;

    const std::vector<std::string>& modelPaths() const { return _modelPaths; }
    float GetMaxMp() const { return _maxMp; }
    Engine::NavMeshAgent* navMeshAgent() const { return _navMeshAgent.get(); }
    float speed() const { return _speed; }

protected:
    void Update() override;

private:
    void ReleaseModel();
    Engine::GameObject& NeedModel() const;
    Engine::NavMeshAgent* NeedAgent() const;
    // The mana bar's fill; an empty bar while the maximum is not positive.
    float MpFill() const;

    std::vector<std::string> _modelPaths;
    std::shared_ptr<Engine::GameObject> _model;
    std::shared_ptr<Engine::GameObject> _attachObject;
    float _speed = 0;
    Engine::WeakRef<Engine::CapsuleCollider> _cc;
    float _curMp = 0;
    float _maxMp = 1;
    float _mpSpeed = 1;
    bool _autoAddMp = false;
    bool _showOutLine = false;
    Engine::WeakRef<Engine::NavMeshAgent> _navMeshAgent;
};

}  // namespace Kiv::B3::Base
