#pragma once
// The view of one building: a Character whose static model is spawned from the pool as a child
// of the building's own node. Lua sets the asset paths, calls Init with its id, and then drives
// the building; it decides nothing itself.
//
// Members by family: Building.cpp (the model's life, visibility, the kinds' shared hooks),
// BuildingFootprint.cpp (footprint, selection, range discs, obstacle, collider sizes),
// BuildingConstruction.cpp (construction stages, progress bar, attachments),
// BuildingMaterials.cpp (the changeable parts' materials, the timed colour change, swaps),
// BuildingDamage.cpp (damage layers, fire, the destruction effect, hit reactions),
#include <map>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "world/character/Character.h"

namespace Engine {
class Animator;
class BoxCollider;
class Camera;
class CapsuleCollider;
class Component;
class GameObject;
class NavMeshObstacle;
class Renderer;
class SphereCollider;
}  // namespace Engine

namespace Kiv {
class AnimationPlayer;
class AnimationSpeed;
class HeadProcBar;
class SelectObject;
class BattleHitObject;
}  // namespace Kiv

namespace Kiv::B3::Battle {
class ExplodeMaterials;
class ScaleGameObject;
class ShakeGameObject;
}  // namespace Kiv::B3::Battle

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
    void CreateModel() override;
    using Character::CreateModel;
    virtual void SetLinkActive(const std::string& linkName, bool state) {}
    virtual bool IsWallBuilding() const { return false; }
    // Called once the model stands; the kinds add their parts to it.
    virtual void OnCreateBaseModel() {}
    void OnModelMaterialChange() override { ResetBatch(); }
    // The first changeable part with a mesh, else the first skinned one; null without a model.
    Engine::Transform* GetMeshTransform() override;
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

    // ---- materials and colour change (BuildingMaterials.cpp) --------------------------------
    enum class ValueType { _Float = 1, _Color = 2 };
    enum class ChangeColorState { Start = 1, Live = 2, Reset = 3 };
    struct ChangeColorData {
        Engine::Material::Color color{};
        std::string matKeyName;
        std::string keyName;
        float value = 0;
        ValueType valueType = ValueType::_Float;
    };
    // Records by keyName, in the order first recorded (a replaced record keeps its place).
    using ChangeColorDatas = std::vector<ChangeColorData>;
    // The component types the changeable searches look for: any renderer, a mesh renderer (a
    // renderer that is not skinned), a skinned one.
    enum class MatType { Renderer, MeshRenderer, SkinnedMeshRenderer };
    struct MatDatas {
        MatType t;
        Engine::GameObject* go;
    };
    // Depth first, the node itself first, inactive nodes included.
    static Engine::Component* GetChangeMatComponentInChild(Engine::Transform* node, MatType type);
    static std::vector<MatDatas> GetChangeAllGoInChild(Engine::Transform* node,
                                                       const std::vector<MatType>& types);
    // The materials of a stage model's first changeable mesh (else skinned) renderer.
    static MaterialList GetStageModelMaterials(Engine::GameObject* stage);
    static void CopyLightMap(Engine::Material& mat, const Engine::Material& oldMat);

    // The changeable renderers' own copies, keyed by object name; empty without a model.
    std::optional<MaterialMap> GetMaterials() const override;
    void RefreshMat(Engine::Transform* tran, std::shared_ptr<Engine::Material> mat) override;
    void SetCastShadow(int32_t castingMode) override;
    void SetModelMaterialKeyword(const std::string& matKey, bool enable) override;
    void AddColorChangeValue(float value, const std::string& name, bool hasDefault,
                             float defaultNum);
    void AddColorChangeValue(const Engine::Color& color, const std::string& name);
    // Ignored while a change runs.
    void SetColorChangeTime(float changeTime, float liveTime, float resetTime);
    // Ends the change where it stands.
    void ResetColor();
    bool IsChangeColor() const { return isChangeColor; }
    void ChangeMaterialsUseOldMainTexture(const std::string& matPath) override;
    void ChangeAllMaterialsUseOldMainTexture(const std::string& matPath,
                                             const std::optional<std::string>& noLightMapMatPath);
    ChangeColorState changeColorState() const { return _changeColorState; }
    const ChangeColorDatas& changeColorDatas() const { return _changeColorDatas; }
    const ChangeColorDatas& oldColorDatas() const { return _oldColorDatas; }

    // ---- footprint, selection and range discs (BuildingFootprint.cpp) -------------------------
    // Stores the size in cells and lays out the four arrow placements (width along x).
    virtual void InitBottoms(int32_t width, int32_t height);
    virtual float GetBottomWidth() const { return _width; }
    virtual float GetBottomHeight() const { return _height; }
    // The footprint's corners around pos, height along x and width along z.
    virtual std::vector<Engine::Vector3> GetBottomsEdgePos(const Engine::Vector3& pos) const;
    virtual void SetBottomArrow(bool state);
    bool BottomArrowState() const { return _activeState; }
    // An offset of 0 hides that arrow; others push it outward.
    void ModifyBottomArrow(int32_t directionOffset1, int32_t directionOffset2,
                           int32_t directionOffset3, int32_t directionOffset4);
    void RestoreBottomArrow();
    void SetActiveState(bool state);
    void SetShadowActive(bool state) { _shadowActive = state; }
    bool GetShadowActive() const { return _shadowActive; }
    void StartDragging() { _isDragging = true; }
    void EndDragging() { _isDragging = false; }
    bool IsDragging() const { return _isDragging; }
    void InitDraggingResources() {}
    void SetAttackRange(float minAtkRange, float maxAtkRange);
    virtual void InitObstacleCenter(float x, float y, float cx, float cz);
    virtual void InitObstacle(float x, float y) { InitObstacleCenter(x, y, 0, 0); }
    void SetEnableNavMeshObstacle(bool isEnable);
    void ChangeColliderSize(const Engine::Vector3& offset);
    void RestoreColliderSize();
    float GetWidth() const override;
    float GetLength() const override;
    float GetHeight() const override;
    void ReleaseBottomArrowParent();
    const std::vector<Engine::Vector3>& bottomsPos() const { return _bottomsPos; }
    const std::vector<Engine::Quaternion>& bottomsRotate() const { return _bottomsRotate; }
    const std::vector<std::shared_ptr<Engine::GameObject>>& bottomArrows() const {
        return _bottomArrow;
    }
    Engine::GameObject* bottomArrowParent() const { return _bottomArrowParent.get(); }
    Engine::GameObject* atkRangeInside() const { return _atkRangeInside.get(); }
    Engine::GameObject* atkRangeOutside() const { return _atkRangeOutside.get(); }
    Engine::Animator* selectAnimator() const;
    SelectObject* selectObject() const;
    Engine::NavMeshObstacle* navMeshObstacle() const;

    // ---- construction stages, progress bar and attachments (BuildingConstruction.cpp) --------
    virtual void InitBuildProcAssetPath(const std::string& fancePath, const std::string& halfPath);
    void SetFance(bool hasFance);
    void SetHalf(bool hasHalf);
    void FlowBuilding(bool isFlow);
    // Throws without a model (the bar follows the model).
    virtual void InitProcBar(Engine::GameObject* canvasGO, Engine::Camera* gameCamera,
                             Engine::Camera* uiCamera);
    // Throw without a bar.
    void ShowProcBar(bool flag);
    void SetWorkingInfo(float curtime, float totaltime);
    void ToggleUpgradeFlag(bool isShow);
    // Under the character's top-UI holder, made when missing.
    void InitHelpTips(Engine::Camera* gameCamera, Engine::Camera* uiCamera,
                      const Engine::Vector3& initPos);
    void ShowHelpTips(bool isShow, bool isDestroy);
    Engine::GameObject* GetHelpTips() const { return _legionHelpTips.get(); }
    void RemoveHelpTips();
    Engine::GameObject* CreateCollectEffect(const std::string& path);
    void ClearCollectEffect();
    void AddWidgetModel(Engine::Transform* parentTrans, const std::string& modelPath,
                        const std::string& key);
    void RemoveWidgetModel(const std::string& key);
    void RemoveAllWidgetModel();
    Engine::GameObject* fance() const { return _fance.get(); }
    Engine::GameObject* half() const { return _half.get(); }
    Engine::GameObject* upgradeFlag() const { return _upgradeFlag.get(); }
    Engine::GameObject* collectEffect() const { return _collectEff.get(); }
    HeadProcBar* headProcBar() const;
    Engine::GameObject* widgetModel(const std::string& key) const;

    // ---- damage, fire and destruction (BuildingDamage.cpp) ---------------------------------
    // Hands a fire effect to the effect layer, which places it at the joint its info names.
    // The effects library installs it; without it the fire sits on the building's node.
    using FireParentHook = std::function<void(Engine::GameObject& fire, Building& building)>;
    static FireParentHook& FireParent();

    // HP as a fraction (1 = full): the head bar, then damage layers and fire by whole percent.
    void SetHpPercent(float percent) override;
    using Character::SetHpPercent;
    void SetExplodeId(const std::string& key) { _explodeId = key; }
    void AddBurningEffectId(const std::string& key) { _burningEffectIds.push_back(key); }
    void SetExplodeEffectId(const std::string& key) { _explodeEffectId = key; }
    void SetRuinId(const std::string& key) { _ruinId = key; }
    const std::string& ruinId() const { return _ruinId; }
    void TryAddFireEffect(int32_t percent);
    void OnDead() override;
    // Throws without a model (its position places the effect).
    void PlayDestroyEffect();
    void CreateDieBase(const std::string& path);
    void PlayHitScale(float m1, float m2, float m3, float m4, float m1x, float m1y, float m2x,
                      float m2y, float m3x, float m3y);
    // The settings of the first call stay; later calls replay them.
    void HitShakeEffect(float shakeDelayTime, float shakeTime, float shakeRadius);
    void HitScaleEffect(float startScaleParam, float endScaleParam, int32_t times, float speed,
                        float decrease);
    Engine::GameObject* fire() const { return _fire.get(); }
    const std::optional<std::string>& curFireEffectId() const { return _curFireEffectId; }
    Engine::GameObject* dieBase() const { return _dieBase.get(); }
    Battle::ExplodeMaterials* explodeEffect() const;

    // ---- called by the life cycle, defined by their families --------------------------------
    void RecoverAllBodyMaterial() override;
    void ReleaseDieBase();
    void RemoveFireEffect();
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
    void CollectAnimationSpeeds();
    // Shows or hides a node of the model, remembering how the template had it.
    void SetNodeActive(Engine::GameObject& node, bool active);
    // Keeps the value an object had before its first change only: that is what goes back.
    template <class T, class Value, class Get>
    static void RememberOnce(std::vector<std::pair<Engine::WeakRef<T>, Value>>& saved, T* key,
                             Get&& before) {
        for (const auto& e : saved)
            if (e.first.get() == key) return;
        saved.emplace_back(Engine::WeakRef<T>(key), before());
    }
    // Loads a material asset; null (and a log line naming the kind) when the path gives none.
    std::shared_ptr<Engine::Material> LoadSwapMaterial(const std::string& path,
                                                       const char* kind = "building") const;
    // A copy of loaded in slot 0 of slots, with the renderer's own texture and light map.
    static void PutSwapCopyFirst(Engine::Renderer& r, const Engine::Material& loaded,
                                 MaterialList slots);
    void CheckUpdateChangeColor();
    // Selection leftovers that Clear and Destroy drop at once: arrows, discs, holder, blink.
    void ReleaseSelection();
    void ReleaseAtkRange(std::shared_ptr<Engine::GameObject>& disc);
    std::shared_ptr<Engine::GameObject> CreateAtkRange(const std::string& path, float atkRange);
    void FadeAtkRange(std::shared_ptr<Engine::GameObject>& disc);
    // Hides and forgets the progress bar; the component stays on the node.
    void ReleaseProcBar();
    void SetStage(bool show, const std::string& path, std::shared_ptr<Engine::GameObject>& stage);
    // Stops and takes off the bobbing of an object about to go back to the pool.
    static void RemoveFlow(Engine::GameObject& go);
    // The colliders found on a model that goes away: their sizes back, then forgotten.
    void ForgetModelColliders();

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

    // Footprint and selection.
    std::vector<Engine::Vector3> _bottomsPos;
    std::vector<Engine::Quaternion> _bottomsRotate;
    std::vector<std::shared_ptr<Engine::GameObject>> _bottomArrow;
    std::shared_ptr<Engine::GameObject> _bottomArrowParent;
    bool _activeState = false;
    bool _shadowActive = true;
    Engine::WeakRef<Engine::Animator> _selectAni;
    Engine::WeakRef<SelectObject> _selectObjectCom;
    std::shared_ptr<Engine::GameObject> _atkRangeInside;
    std::shared_ptr<Engine::GameObject> _atkRangeOutside;
    Engine::WeakRef<Engine::NavMeshObstacle> _navMeshObstacle;
    Engine::WeakRef<Engine::BoxCollider> _bc;
    Engine::WeakRef<Engine::CapsuleCollider> _cc;
    Engine::WeakRef<Engine::SphereCollider> _sc;
    Engine::Vector3 _bcSize{0, 0, 0};
    float _ccRadius = 0;
    float _scRadius = 0;

    // Construction stages and attachments.
    std::string _fancePath;
    std::string _halfPath;
    std::shared_ptr<Engine::GameObject> _fance;
    std::shared_ptr<Engine::GameObject> _half;
    Engine::WeakRef<HeadProcBar> _headProcBar;
    std::shared_ptr<Engine::GameObject> _upgradeFlag;
    std::shared_ptr<Engine::GameObject> _legionHelpTips;
    std::shared_ptr<Engine::GameObject> _collectEff;
    std::map<std::string, std::shared_ptr<Engine::GameObject>> widgetModelCache;

    // The colour change.
    ChangeColorDatas _changeColorDatas;
    ChangeColorDatas _oldColorDatas;
    float _changeTime = 0;
    float _liveTime = 0;
    float _resetTime = 0;
    bool isChangeColor = false;
    std::optional<ChangeColorDatas> _fromDatas;
    std::optional<ChangeColorDatas> _targetDatas;
    float _curDt = 0;
    float _timeDt = 0;
    ChangeColorState _changeColorState{};

    // Damage, fire and destruction.
    std::string _explodeId;
    Engine::WeakRef<Battle::ExplodeMaterials> _explodeEffect;
    std::vector<std::string> _burningEffectIds;
    std::optional<std::string> _curFireEffectId;
    std::shared_ptr<Engine::GameObject> _fire;
    std::string _explodeEffectId;
    std::string _ruinId;
    std::shared_ptr<Engine::GameObject> _dieBase;
    std::shared_ptr<AnimationPlayer> _dieBaseAnimationPlayer;
    Engine::WeakRef<BattleHitObject> _battleHitObject;
    Engine::WeakRef<Battle::ShakeGameObject> _shakeEffect;
    Engine::WeakRef<Battle::ScaleGameObject> _scaleEffect;

private:
    void SwapBodyRenderers(const std::function<void(Engine::Renderer&)>& swap);
    void DropFire();
    void ApplyColorChange(Engine::Material& mat) const;
};

}  // namespace Kiv::B3::Base
