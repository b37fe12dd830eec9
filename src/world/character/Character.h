#pragma once
// The base of every unit and of the building view: finds the named joints of its model, turns
// a part of it (the model's "head", else the object itself), scales it over time, watches its
// navigation path, and plays actions whose clip events reach Lua with the callback id of the
// latest action. A plain Character has no model; each subclass builds its own.
//
// Members by family: Character.cpp (the core: life cycle, joints, turning, scaling, path watch),
// CharacterActions.cpp (actions, speeds and the clip events), CharacterMaterials.cpp (the
// material map, bulk property setters and the store of the model's own materials),
// CharacterAttachments.cpp (effects, shadow, ring, effect points and tips over joints),
// CharacterHeadBar.cpp (the overhead UI: head bar and floating tips).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Material.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "util/Util.h"
#include "world/AnimationID.h"
#include "world/AnimationPlayer.h"
#include "world/ObjectBase.h"
#include "world/ui/BuildingTips.h"
#include "world/ui/DodgeTips.h"

namespace Engine {
class Camera;
class GameObject;
class NavMeshAgent;
}  // namespace Engine

namespace Kiv {
class HeadInfoBar;
enum class UISpriteState : int32_t;
}  // namespace Kiv

namespace Kiv::B3::Base {

class Character : public ObjectBase {
public:
    static constexpr const char* kDodgeChnSimplifiedPath =
        "Assets/UI/icon_bundles/battle_number/icon_gedang01.png";
    static constexpr const char* kDodgeChnTraditionalPath =
        "Assets/UI/icon_bundles/battle_number/icon_gedang_fanti01.png";
    static constexpr const char* kDodgeEnglishPath =
        "Assets/UI/icon_bundles/battle_number/icon_gedang_english01.png";
    // The path watch's "no distance".
    static constexpr float _disInf = 10000;

    // The joints, each looked up once under the model root by its bone name.
    enum class Joint {
        Fire,
        Spine,
        Head,
        LeftHand,
        RightHand,
        Buff,
        Weapon01,
        Weapon02,
        Body01,
        Body02,
        Body03,
        Hit01,
        Tail,
        TeXiao01,
        TeXiao02,
        TeXiao03,
        TeXiao04,
        Hp,
        Count
    };
    static const char* JointName(Joint joint);

    static void RegisterTypes();

    // ---- operations of ObjectBase ---------------------------------------------------------
    void Init(int32_t id) override;
    void Reset() override;
    bool IsCharacter() const override { return true; }
    void PlayAnimation(AnimationID ani, bool immediate, int32_t animationCallbackId) override;
    // Clear, then unregister and go back to the pool.
    void Destroy() override;
    void OnHitAction(const Engine::Value& o) override;
    void OnEndAction(const Engine::Value& o) override;
    void OnGotoEnd(const Engine::Value& o) override;
    void OnEffectAction(const Engine::Value& o) override;
    // The action part's world rotation as the third value.
    std::tuple<Engine::Vector3, Engine::Quaternion, Engine::Quaternion> SyncTransformInfo()
        const override;

    // ---- operations Character adds (those of the later member families come with them) ---
    virtual void SetModelParentScale(float x, float y, float z);
    virtual void SetObjectLayer(int32_t layer) { _layer = layer; }
    virtual bool IsHero() const { return false; }
    virtual bool IsSoldier() const { return false; }
    virtual bool IsBuilding() const { return false; }
    virtual float GetRunAnimationSpeed() const { return 1; }
    virtual void SetSpeed(float speed) {}
    virtual std::shared_ptr<Engine::GameObject> GetModel() const { return nullptr; }
    virtual void InitAnimationPlayer();
    virtual void SetAnimationState(bool state);
    virtual void SetEnableNavMeshAgent(bool isEnable) {}
    virtual void SetModelActive(bool state);
    virtual void SetRunAnimationId(AnimationID animationId) { _runAnimationId = animationId; }
    virtual void SetAnimationSpeed(float speed);
    virtual float GetAnimationSpeed() const;
    virtual void Dead();
    virtual void OnDead() {}
    virtual void OnRebirth() {}
    // Starts a timed scale of the model; the kinds that run it advance it each frame.
    virtual void SetScale(const Engine::Vector3& scale, float time);
    virtual void SetTargetPosition(const Engine::Vector3& p) {}
    virtual float GetWidth() const { return 0; }
    virtual float GetLength() const { return 0; }
    virtual float GetHeight() const { return 0; }
    // The joint lookup: once per flag, active objects first, then inactive ones.
    virtual Engine::Transform* InitGua(Engine::WeakRef<Engine::Transform>& oTrans,
                                       const std::string& joint, bool& flag);
    virtual Engine::Transform* FireTransform();
    virtual void ActionPartRotateTo(const Engine::Quaternion& rot);

    // ---- the rest of the core ---------------------------------------------------------------
    void Rebirth() { OnRebirth(); }
    int32_t GetObjectLayer() const { return _layer; }
    // The holder of the overhead UI, made by the head bar's set-up; none until then.
    Engine::WeakRef<Engine::GameObject> topUIGO;
    void SetScale(const Engine::Vector3& scale);
    // A new search root: every joint is looked up again under it.
    void InitGua(Engine::Transform* trans);
    Engine::Transform* JointTransform(Joint joint);
    Engine::Transform* SpinTransform() { return JointTransform(Joint::Spine); }
    Engine::Transform* HeadTransform() { return JointTransform(Joint::Head); }
    Engine::Transform* LeftHandTransform() { return JointTransform(Joint::LeftHand); }
    Engine::Transform* RightHandTransform() { return JointTransform(Joint::RightHand); }
    Engine::Transform* BuffTransform() { return JointTransform(Joint::Buff); }
    Engine::Transform* Weapon01Transform() { return JointTransform(Joint::Weapon01); }
    Engine::Transform* Weapon02Transform() { return JointTransform(Joint::Weapon02); }
    Engine::Transform* Body01Transform() { return JointTransform(Joint::Body01); }
    Engine::Transform* Body02Transform() { return JointTransform(Joint::Body02); }
    Engine::Transform* Body03Transform() { return JointTransform(Joint::Body03); }
    Engine::Transform* Hit01Transform() { return JointTransform(Joint::Hit01); }
    Engine::Transform* TailTransform() { return JointTransform(Joint::Tail); }
    Engine::Transform* TeXiao01Transform() { return JointTransform(Joint::TeXiao01); }
    Engine::Transform* TeXiao02Transform() { return JointTransform(Joint::TeXiao02); }
    Engine::Transform* TeXiao03Transform() { return JointTransform(Joint::TeXiao03); }
    Engine::Transform* TeXiao04Transform() { return JointTransform(Joint::TeXiao04); }
    Engine::Transform* HpTransform() { return JointTransform(Joint::Hp); }
    Engine::Transform* ViewTransform() const { return _viewTransform.get(); }
    Engine::Transform* ActionPart() const { return _actionPart.get(); }
    Engine::Quaternion ActionPartRot() const;
    void SetAutoRotateHead(float baseDegree, float endDegree, bool isPositiveDirection,
                           float increaseDegree);
    bool IsAutoFinish() const { return _isAutoFinish; }
    // Whether `middle` lies on the arc from `before` to `after` (whole degrees).
    static bool IsRotateCross(float before, float after, float middle, bool direct);
    // Depth first, the root included; with isOnlyActive a match must be active in the hierarchy.
    static Engine::Transform* FindRecursivity(Engine::Transform* root, const std::string& name,
                                              bool isOnlyActive);

    // ---- actions (CharacterActions.cpp) ---------------------------------------------------
    // Sets up the action part for the model and answers its animation player (on its "head"
    // when it has one), added when missing.
    std::shared_ptr<AnimationPlayer> CreateAnimationPlayer(Engine::GameObject* go);
    AnimationPlayer* GetAnimationPlayer() const;
    void SetOnChangeAnimationCallback(Util::VoidDelegateXArgs func) {
        _onChangeAnimation = std::move(func);
    }
    void SetAutoRunSwitch(bool on) { _autoRunSwitch = on; }
    void PlayRunAnimation();
    void SetAttackAnimationSpeed(float speed) { _attackAnimationSpeed = speed; }
    float GetAttackAnimationSpeed() const { return _attackAnimationSpeed; }
    bool IsPlaying(AnimationID id, bool inTransition) const;
    float GetActionLength(int32_t ani) const;
    void PlayShowAnimation(const std::string& ctrlPath);
    void RemovePlayShowAnimation();
    // The hit render animation: a second animator on the mesh playing the controller at colPath.
    virtual void AddRenderAnimate(const std::string& colPath);
    // Also when a kind releases its model: the animator goes, the next add makes a new one.
    void RemoveRenderAnimate();
    Engine::Animator* hitAnimator() const { return _hitAni.get(); }
    int32_t animationCallbackId() const { return _animationCallbackId; }
    AnimationID lastAnimationId() const { return _lastAnimationId; }
    AnimationID runAnimationId() const { return _runAnimationId; }

    // ---- materials (CharacterMaterials.cpp) -----------------------------------------------
    using MaterialList = std::vector<std::shared_ptr<Engine::Material>>;
    // Renderer object name -> that renderer's materials in slot order, kept in the order the
    // model gives them (the setters walk it in that order).
    using MaterialMap = std::vector<std::pair<std::string, MaterialList>>;

    // Each kind answers its own map; a plain Character logs "需要重写GetMaterials" and has none.
    virtual std::optional<MaterialMap> GetMaterials() const;
    virtual void SetModelMaterialColor(const std::string& matKey, float r, float g, float b,
                                       float a);
    virtual void SetModelMaterialFloat(const std::string& matKey, float value);
    virtual void SetModelMaterialKeyword(const std::string& matKey, bool enable);
    // Stops at the first list without slot `index`, unnotified.
    virtual void SetModelMaterialAlpha(const std::string& matKey, int32_t index, float a);
    virtual void OnModelMaterialChange() {}
    // Saves the map once: nothing while the store holds any position.
    void SaveOriginBodyMaterials();
    // The first material saved for a slot stays.
    virtual void SaveOriginBodyMaterial(const std::string& goName, int32_t index,
                                        std::shared_ptr<Engine::Material> mat);
    // The saved materials at `index`, in store order; none when no list holds one there.
    std::optional<MaterialList> GetSaveOriginBodyMaterial(int32_t index) const;
    bool HasSaveOriginBodyMaterial(int32_t index) const;
    // Positions of all saved lists, empty ones included.
    int32_t GetSaveOriginBodyMaterialsCount() const;
    const MaterialMap& GetSaveOriginBodyMaterialsArray() const { return _originBodyMaterials; }
    void ClearSaveOriginBodyMaterials() { _originBodyMaterials.clear(); }
    virtual void ChangeMaterialsUseOldMainTexture(const std::string& path) {}
    virtual void ChangeBodyMaterial(int32_t index, const std::string& matPath) {}
    virtual void RecoverBodyMaterial(int32_t index) {}
    virtual void RecoverAllBodyMaterial();
    // Obsolete: only warns.
    void ChangeMaterials(const std::vector<std::string>& paths);
    // Colours "_RimColor" of the material asset itself, then puts it in every slot of the mesh.
    virtual void ChangeModelMaterial(const std::optional<std::string>& materialPath,
                                     const std::vector<int32_t>& color);
    virtual void RefreshMat(Engine::Transform* tran, std::shared_ptr<Engine::Material> mat);
    // The first active skinned mesh under the model, the root included.
    virtual Engine::Transform* GetMeshTransform();
    void TestChangeMat(const std::string& path);
    std::shared_ptr<Engine::Material> GetMaterial(const std::string& path) const;
    void ReleaseMaterials(const std::shared_ptr<Engine::Material>& mat);
    virtual void SetCastShadow(int32_t castingMode) {}
    // A building merges its model for drawing again after its materials were swapped.
    virtual void ResetBatch() {}
    // Lua's own slot; nothing here reads it.
    MaterialList saveMaterial;

    // ---- attachments (CharacterAttachments.cpp) ---------------------------------------------
    // Effects that belong to this character: ended (not destroyed) by Dead and Clear.
    virtual void AddPersonEffect(ObjectBase* effect);
    virtual void DestroyAllPersonEffects();
    // Spawns path (not pooled) under the descendant named gua (else this object) and answers
    // the instance id that the other calls take. It stays until RemoveEffect or Clear.
    int64_t AddEffect(const std::string& path, const std::string& gua);
    void SetEffectPosition(int64_t instanceId, float x, float y, float z);
    void SetEffectScale(int64_t instanceId, float x, float y, float z);
    static void RemoveEffect(int64_t instanceId);
    // Added effects of every character by instance id.
    static std::map<int64_t, Engine::WeakRef<Engine::GameObject>>& _addCharacterEffects();
    virtual void InitShadow(const std::string& shadowPath) { _shadowPath = shadowPath; }
    // Made on the first show; a hide keeps it for the next show. Only pos.y is used.
    virtual void ShowShadow(bool hasShadow, const Engine::Vector3& pos);
    virtual void SetShadowScale(const Engine::Vector3& scale);
    void DestroyShadow();
    // A new path replaces the ring; the same path shows or hides the one there is.
    virtual void ShowApertrue(const std::string& path, bool isShow);
    virtual void SetApertrueScale(const Engine::Vector3& scale);
    void DestroyAperture();
    // Index 1 to 4 shows that point's first child; every other index only hides all four.
    virtual void ShowBuildingEffect(int32_t index);
    virtual void HideAllBuildingEffect();
    // The buff markers: siblings of the buff joint named "gua_buff...", once it was looked up.
    virtual void SetEffectState(bool state);
    // The kinds build their model and end with these hooks: the tips follow the new model.
    virtual void CreateModel(const Engine::Vector3& localPosition,
                             const Engine::Quaternion& localRotation);
    virtual void CreateModel();
    // Throws without a model (the tip follows a joint of it).
    Engine::GameObject* AddBuildingTips(const std::string& resPath, Engine::GameObject* canvasGO,
                                        Engine::Camera* gameCamera, Engine::Camera* uiCamera,
                                        const std::string& gua, const std::string& tipsKey,
                                        float height);
    Engine::GameObject* ResetBuildingTips(const std::string& resPath, Engine::GameObject* canvasGO,
                                          Engine::Camera* gameCamera, Engine::Camera* uiCamera,
                                          const std::string& gua, const std::string& tipsKey,
                                          float height);
    // The first tip with the key (or that object) goes; keys may repeat.
    void ClearTips(const std::string& tipsKey);
    void ClearTips(Engine::GameObject* go);
    BuildingTips* GetBuildingTips(const std::string& tipsKey) const;
    BuildingTips* GetBuildingTips(Engine::GameObject* go) const;
    Engine::GameObject* FindBuildingTips(const std::string& tipsKey) const;
    void SetAllBuildingTipsState(bool state, bool hasAnimate);
    void SetBuildingTipsState(Engine::GameObject* go, bool state, bool hasAnimate);
    void SetBuildingTipsState(const std::string& tipsKey, bool state, bool hasAnimate);
    void ResetAllBuildingTips();
    void ClearAllTips();
    Engine::GameObject* shadow() const { return _shadow.get(); }
    Engine::GameObject* aperture() const { return _aperture.get(); }
    const std::string& aperturePath() const { return _aperturePath; }
    size_t buildingTipsCount() const { return _buildingTipsList.size(); }

    // ---- head bar and floating tips (CharacterHeadBar.cpp) ----------------------------------
    // Texts Lua gave before the bar existed; the bar takes them when it is made.
    struct HeadBarData {
        std::optional<std::string> _name, _level, _bloodText, _titleImage, _titleEffect;
        const std::optional<std::string>& Name() const { return _name; }
        void set_Name(std::string v) { _name = std::move(v); }
        const std::optional<std::string>& Level() const { return _level; }
        void set_Level(std::string v) { _level = std::move(v); }
        const std::optional<std::string>& BloodText() const { return _bloodText; }
        void set_BloodText(std::string v) { _bloodText = std::move(v); }
        const std::optional<std::string>& TitleImage() const { return _titleImage; }
        void set_TitleImage(std::string v) { _titleImage = std::move(v); }
        const std::optional<std::string>& TitleEffect() const { return _titleEffect; }
        void set_TitleEffect(std::string v) { _titleEffect = std::move(v); }
    };
    static constexpr const char* kDodgeTipsPath = "Assets/UI/battle/head_ui/head_dodge.prefab";
    static constexpr const char* kCriticalTipsPath =
        "Assets/UI/battle/head_ui/head_criticital.prefab";
    static constexpr const char* kUndamageTipsPath =
        "Assets/UI/battle/head_ui/head_undamage.prefab";
    static constexpr const char* kUndamageEffectPath =
        "Assets/Effects/E_skill/e_zb4301601_hit/e_zb4301601_hit2.prefab";
    static constexpr size_t kMaxTips = 3;

    // Tears down any earlier overhead UI; the new one is made on the first call that needs it.
    virtual void InitUI(const std::string& hpBarPath, Engine::GameObject* canvasGO,
                        Engine::Camera* gameCamera, Engine::Camera* uiCamera);
    // Makes the overhead UI hidden. Without a bar template the bar stays empty.
    virtual void InitTopUI();
    void CheckCreateTopUI();
    virtual void SetTopUIActive(bool state);
    void ShowHpBar(bool flag);
    virtual void SetHpPercent(float percent);
    virtual void SetHpPercent(const std::string& root, float percent);
    virtual void SetMpPercent(float percent);
    virtual void SetMpShowState(bool state);
    virtual void SetHpHighlight(const std::string& path, float start, float end);
    virtual void ChangeHpSprite(UISpriteState state);
    virtual void ChangeHpSprite(int32_t state);
    virtual void ChangeHpSprite(const std::string& root, UISpriteState state);
    virtual void ChangeHpSprite(const std::string& root, int32_t state);
    Engine::Transform* GetUiTransform();
    Engine::GameObject* GetTopUIObj() const { return topUIGO.get(); }
    virtual void DestroyHpBar();
    virtual void PlayHpBarShake(float time, int32_t times, float changeHigh) {}
    virtual void SetMpSpeed(float mpSpeed);
    static int32_t DodgeTipsPerHeight() { return _dodgeTipPerHeight; }
    static void set_DodgeTipsPerHeight(int32_t v) { _dodgeTipPerHeight = v; }
    void AddDodgeTips(int32_t tipPerHeight, float showTime);
    void AddCriticalTips(int32_t num, int32_t tipPerHeight, float showTime);
    void AddShowUndamageTips(int32_t tipPerHeight, float showTime);
    float CalTipsHeight(int32_t i) const;
    HeadInfoBar* headInfoBar() const;
    // The head bar's texts (the hero's and the boss's): to the bar when it exists, else kept in
    // the head-bar data for the bar to come.
    void SetName(const std::string& name);
    void SetLevel(const std::string& level);
    void SetBloodText(const std::string& text);
    void SetTitleImage(const std::string& titleImage, const std::string& effectPath);
    HeadBarData& headBarData() { return _headBarData; }
    const std::vector<std::unique_ptr<DodgeTips>>& tips() const { return _tips; }

protected:
    // Automatic turn, then the floating tips.
    void Update() override;
    // What Destroy releases before unregistering.
    void Clear();
    // The timed scale's step; the moving kinds call it each frame.
    void ChackUpdateScale();
    // Asks the agent for its destination again when the remaining distance grows.
    void CheckRefindPath(Engine::NavMeshAgent* agent);
    void SetupActionPart(Engine::GameObject* model);

    Engine::WeakRef<Engine::Transform> _actionPart;
    std::shared_ptr<AnimationPlayer> _animationPlayer;
    Engine::WeakRef<Engine::Animator> _showAnimator;
    Engine::WeakRef<AnimationPlayer> _animationShowPlayer;
    std::shared_ptr<Engine::RuntimeAnimatorController> _showRunAniCtrl;
    std::shared_ptr<Engine::RuntimeAnimatorController> _runAniCon;
    Engine::WeakRef<Engine::Animator> _hitAni;
    float _lastDis = _disInf;
    Engine::WeakRef<Engine::Transform> _viewTransform;
    std::array<Engine::WeakRef<Engine::Transform>, static_cast<size_t>(Joint::Count)> _joints;
    std::array<bool, static_cast<size_t>(Joint::Count)> _jointDone{};
    Engine::Vector3 _scale{0, 0, 0};
    float _scaleTime = 0;
    float _scaleNowTime = -1;
    int32_t _animationCallbackId = 0;
    int32_t _layer = 0;
    bool _autoRunSwitch = true;
    float _attackAnimationSpeed = 1;
    AnimationID _runAnimationId = AnimationID::run;
    Util::VoidDelegateXArgs _onChangeAnimation;
    AnimationID _lastAnimationId = AnimationID::stand;
    float _curRotDeg = 0;
    float _baseRotDeg = 0;
    float _endRotDeg = 0;
    float _increaseDeg = 0;
    bool _isPosDir = true;
    bool _isAutoFinish = true;
    MaterialMap _originBodyMaterials;

    // Attachments.
    std::vector<Engine::WeakRef<ObjectBase>> _personEffects;
    // The ids this character added, so that Clear takes them off a shell going back to the pool.
    std::vector<int64_t> _addedEffectIds;
    std::shared_ptr<Engine::GameObject> _shadow;
    std::string _shadowPath;
    std::shared_ptr<Engine::GameObject> _aperture;
    std::string _aperturePath;
    std::vector<std::unique_ptr<BuildingTips>> _buildingTipsList;

    // Head bar and floating tips.
    Engine::WeakRef<HeadInfoBar> _headInfoBar;
    std::string _hpBarPath;
    Engine::WeakRef<Engine::GameObject> _canvasGO;
    Engine::WeakRef<Engine::Camera> _gameCamera;
    Engine::WeakRef<Engine::Camera> _uiCamera;
    HeadBarData _headBarData;
    // Newest first.
    std::vector<std::unique_ptr<DodgeTips>> _tips;
    static int32_t _dodgeTipPerHeight;

private:
    void AutoRotate();
    // The model's transform, or a checked error.
    Engine::Transform* NeedModelTransform() const;
    void UpdateTips();
    // The spacing, the overhead UI shown; answers the holder new tips go under.
    Engine::Transform* PrepareTip(int32_t tipPerHeight);
    // Newest first and lowest, at most three.
    void PushTip(std::unique_ptr<DodgeTips> tip);
    bool IsBarShown() const;
    void ArmPlayer(AnimationPlayer& player, bool withEffects);
    // Lets go of the hit controller; the animator stays, disabled, for the next one.
    void ReleaseRenderAnimate();
    std::shared_ptr<Engine::RuntimeAnimatorController> LoadController(const std::string& path);
    void Report(int32_t callbackId, std::optional<std::vector<int32_t>> parameters);
};

}  // namespace Kiv::B3::Base
