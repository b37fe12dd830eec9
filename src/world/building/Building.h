#pragma once
// The view of one building: a Character whose static model is spawned from the pool as a child
// of the building's own node. Lua sets the asset paths, calls Init with its id, and then drives
// the building; it decides nothing itself.
//
// Members by family: Building.cpp (the model's life, visibility, the kinds' shared hooks),
// BuildingFamilyHooks.cpp (what the life cycle calls of the families not built yet).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "world/character/Character.h"

namespace Engine {
class GameObject;
}

namespace Kiv {
class AnimationSpeed;
}

namespace Kiv::B3::Base {

class Building : public Character {
public:
    static constexpr float kBottomArrowY = 0.25f;
    static constexpr float kAtkRangeY = 0.08f;
    static constexpr float offset = 1.5f;
    static constexpr const char* kBottomQuadDirPrefabPath =
        "Assets/Effects/E_build/e_build_movearrow01/e_build_movearrow01.prefab";
    static constexpr const char* kUpgradeFlagPrefabPath =
        "Assets/Prefabs/build/b51101/b51101.prefab";
    static constexpr const char* kAtkRangeInsidePrefabPath =
        "Assets/Prefabs/others/AttackRangeInside.prefab";
    static constexpr const char* kAtkRangeOutsidePrefabPath =
        "Assets/Prefabs/others/AttackRangeOutside.prefab";
    static constexpr const char* helpUiPath = "Assets/UI/main/prefab/BtnLegionRequestHelp.prefab";
    static constexpr const char* kSelectAnimatorControllerPath =
        "Assets/Common/Animations/building/buildingSelect.controller";
    static constexpr const char* kSelectAnimationName = "buildingSelect";

    // Building and its kinds, known to the type registry by their full names.
    static void RegisterTypes();
    // A part of a building that material changes reach: "b" and then a decimal digit.
    static bool IsChangeMatName(const std::string& name);

    // ---- operations of ObjectBase and Character --------------------------------------------
    // Registers the id (a duplicate fails before any model is built), then builds the model.
    void Init(int32_t id) override;
    void Goto(const Engine::Vector3& dest, float range) override {}
    void Rotateto(const Engine::Quaternion& rot) override;
    void Destroy() override;
    bool IsBuilding() const override { return true; }
    std::shared_ptr<Engine::GameObject> GetModel() const override;
    // One pass under the search root, inactive nodes included.
    Engine::Transform* InitGua(Engine::WeakRef<Engine::Transform>& oTrans, const std::string& joint,
                               bool& flag) override;
    using Character::InitGua;

    // ---- operations Building adds ----------------------------------------------------------
    virtual void CreateModel();
    virtual void SetLinkActive(const std::string& linkName, bool state) {}
    virtual bool IsWallBuilding() const { return false; }
    // Called once the model stands; the kinds add their parts to it.
    virtual void OnCreateBaseModel() {}
    void OnModelMaterialChange() override { ResetBatch(); }
    // The first changeable part with a mesh, else the first skinned one; null without a model.
    Engine::Transform* GetMeshTransform() override;
    // Stores the footprint size in cells.
    virtual void InitBottoms(int32_t width, int32_t height);

    // Must precede Init, which builds the model from the stored path.
    void InitAssetPath(const std::string& modelPath, int32_t bottomIndex, int32_t bottomShadowIndex,
                       int32_t paintShadowIndex);
    // Replaces the model; the node, its id and what hangs on the node stay.
    void Metamorphose(const std::string& path);
    void UpdateBuilding(const std::string& path) { Metamorphose(path); }
    // Throws without a model.
    Engine::Transform* GetModelTransform() const;
    void SetModel(bool hasModel);
    void ShowModel(bool flag);
    void HideBase(bool flag);
    void HideNodeByName(const std::string& nodeName, bool flag);
    void ResetBatch() override;
    void LeaveVideoScene();
    int32_t GetBottomIndex() const { return _bottomIndex; }
    int32_t GetBottomShadowIndex() const { return _bottomShadowIndex; }
    int32_t GetPaintShadowIndex() const { return _paintShadowIndex; }
    const std::string& modelPath() const { return _modelPath; }
    Engine::GameObject* base() const;
    const std::vector<Engine::WeakRef<AnimationSpeed>>& animationSpeeds() const {
        return _animationSpeeds;
    }

    // ---- called by the life cycle; their families fill them in (BuildingFamilyHooks.cpp) ----------
    void FlowBuilding(bool isFlow);
    void SetActiveState(bool state);
    void ToggleUpgradeFlag(bool isShow);
    void RecoverAllBodyMaterial() override;
    void ReleaseDieBase();
    void RemoveFireEffect();
    void RemoveAllWidgetModel();
    void ReleaseBottomArrowParent();
    void ClearCollectEffect();
    void RemoveHelpTips();
    void RestoreColliderSize();
    void RemoveHitObject();

protected:
    // Character's step, then the colour change while the quality flag is on.
    void Update() override;
    // What Destroy releases before unregistering; it also despawns the model.
    void Clear();
    // Spawns the model and parents it: the first steps of model creation.
    std::shared_ptr<Engine::GameObject> GetBaseModel();
    void ReleaseModel();
    void RemoveModel();
    // Gives the model back to the pool and forgets everything that pointed into it.
    void DropModel();
    // The kinds' parts that hang on the model go before the model goes back to the pool.
    virtual void OnReleaseBaseModel() {}
    // Parents a spawned part to the node with an identity local pose.
    static void PlaceUnder(Engine::GameObject& part, Engine::Transform* parent,
                           const Engine::Vector3& localPosition);
    // Detaches and hands a spawned object back to the pool.
    static void Despawn(const std::shared_ptr<Engine::GameObject>& go);
    void CollectAnimationSpeeds();
    // Shows or hides a node of the model, remembering how the template had it.
    void SetNodeActive(Engine::GameObject& node, bool active);
    void CheckUpdateChangeColor();

    std::vector<Engine::WeakRef<AnimationSpeed>> _animationSpeeds;
    std::shared_ptr<Engine::GameObject> _model;
    // Nodes of the model shown or hidden by name, with their state before: a pooled model goes
    // back as it came.
    std::vector<std::pair<Engine::WeakRef<Engine::GameObject>, bool>> _nodeStates;
    Engine::WeakRef<Engine::GameObject> _base;
    float _totalBasePlateH = 0;
    float _width = 0;
    float _height = 0;
    std::string _modelPath;
    int32_t _bottomIndex = 0;
    int32_t _bottomShadowIndex = 0;
    int32_t _paintShadowIndex = 0;
    bool _isDragging = false;
};

}  // namespace Kiv::B3::Base
