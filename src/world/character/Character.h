#pragma once
// The base of every unit and of the building view: finds the named joints of its model, turns
// a part of it (the model's "head", else the object itself), scales it over time, watches its
// navigation path, and plays actions whose clip events reach Lua with the callback id of the
// latest action. A plain Character has no model; each subclass builds its own.
//
// Members by family: Character.cpp (the core: life cycle, joints, turning, scaling, path watch),
// CharacterActions.cpp (actions, speeds and the clip events), CharacterMaterials.cpp (the
// material map, bulk property setters and the store of the model's own materials).
#include <array>
#include <cstdint>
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

namespace Engine {
class GameObject;
class NavMeshAgent;
}  // namespace Engine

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

private:
    void AutoRotate();
    void ArmPlayer(AnimationPlayer& player, bool withEffects);
    void Report(int32_t callbackId, std::optional<std::vector<int32_t>> parameters);
};

}  // namespace Kiv::B3::Base
