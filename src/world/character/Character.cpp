/*
 * Supplies the shared core of units and buildings: joint lookup, turning of one model part, timed
 * scaling, path watching and teardown. A subclass hands over its model's root through InitGua, and
 * joints are then searched on first use and cached until a new root arrives. SetupActionPart
 * chooses the part that every turn acts on. Timed work is armed by one call and advanced by
 * another: SetAutoRotateHead sets up a turn that Update steps, while SetScale with a time needs
 * the subclass to call ChackUpdateScale each frame. Destroy clears everything that could outlive
 * this object's use before it unregisters.
 */
#include "world/character/Character.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/NavMeshAgent.h"
#include "util/Debugger.h"
#include "world/AnimationPlayer.h"
#include "world/FightTime.h"
#include "world/anim/BattleHitObject.h"
#include "world/anim/ExplodeMaterials.h"
#include "world/anim/GOAnimCtrlAlpha.h"
#include "world/anim/GOAnimCtrlScale.h"
#include "world/anim/ScaleGameObject.h"
#include "world/anim/ShakeGameObject.h"
#include "world/anim/TestChangeMat.h"
#include "world/ObjectManager.h"

namespace Kiv::B3::Base {

namespace {

// Indexed by Joint, so the order must follow the enum. The assertion below catches a wrong count,
// but not two swapped names.
constexpr const char* kJointNames[] = {
    "gua_fire",     "gua_spine",    "gua_head",     "gua_L_hand",   "gua_R_hand",   "gua_buff",
    "gua_weapon01", "gua_weapon02", "gua_body01",   "gua_body02",   "gua_body03",   "gua_hit01",
    "gua_tail",     "gua_texiao01", "gua_texiao02", "gua_texiao03", "gua_texiao04", "gua_hp"};
static_assert(std::size(kJointNames) == static_cast<size_t>(Character::Joint::Count));

constexpr const char* kNoModel = "当前没有gameObject";

// Toward zero, within int32 (a cast of a float out of range is undefined).
int64_t Truncate(float v) {
    // Clamping passes NaN through, and casting NaN to an integer is undefined, so it is caught
    // first.
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(
        std::clamp(std::trunc(static_cast<double>(v)), -2147483648.0, 2147483647.0));
}

}  // namespace

const char* Character::JointName(Joint joint) {
    const auto i = static_cast<size_t>(joint);
    return i < std::size(kJointNames) ? kJointNames[i] : "";
}

void Character::RegisterTypes() {
    ObjectManager::RegisterTypes();
    // The components that make world models react, so that templates can name them.
    static const bool done = [] {
        // The static initialiser runs this block once, however often RegisterTypes is called.
        BattleHitObject::RegisterTypes();
        B3::Battle::ExplodeMaterials::RegisterTypes();
        B3::Battle::ScaleGameObject::RegisterTypes();
        B3::Battle::ShakeGameObject::RegisterTypes();
        GOAnimCtrlAlpha::RegisterTypes();
        GOAnimCtrlScale::RegisterTypes();
        TestChangeMat::RegisterTypes();
        return true;
    }();
    (void)done;
}

void Character::Init(int32_t id) {
    ObjectBase::Init(id);
}

void Character::Reset() {
    // Sets a world rotation, so the part faces the default way whatever its parent's rotation;
    // ending the automatic turn keeps the next Update from turning it again.
    ActionPartRotateTo(Engine::Quaternion::identity());
    _isAutoFinish = true;
}

void Character::Destroy() {
    // Has to come first: the effects, callbacks and tips are released while the object is still
    // registered.
    Clear();
    ObjectBase::Destroy();
}

void Character::Clear() {
    DestroyAllPersonEffects();
    DestroyShadow();
    DestroyAperture();
    DestroyHpBar();
    // Added effects hang on this shell or its model: neither may carry them into a next life.
    for (int64_t id : std::exchange(_addedEffectIds, {})) RemoveEffect(id);
    // The player stays with the pooled model: it must not call back into this shell.
    if (_animationPlayer) {
        _animationPlayer->HitEvent = nullptr;
        _animationPlayer->EndEvent = nullptr;
        _animationPlayer->EffectEvent = nullptr;
    }
    if (AnimationPlayer* show = _animationShowPlayer.get()) {
        show->HitEvent = nullptr;
        show->EndEvent = nullptr;
    }
    ClearSaveOriginBodyMaterials();
    ClearAllTips();
    _lastAnimationId = AnimationID::stand;
    _onChangeAnimation = nullptr;
    _animationCallbackId = 0;
}

void Character::Dead() {
    DestroyAllPersonEffects();
    OnDead();
}

void Character::SetModelActive(bool state) {
    if (auto model = GetModel()) model->SetActive(state);
}

void Character::SetModelParentScale(float x, float y, float z) {
    if (Engine::Transform* t = transform()) t->set_localScale({x, y, z});
}

void Character::SetScale(const Engine::Vector3& scale) {
    auto model = GetModel();
    if (!model) {
        Debugger::LogWarning(kNoModel);
        return;
    }
    model->transform()->set_localScale(scale);
}

void Character::SetScale(const Engine::Vector3& scale, float time) {
    if (!GetModel()) {
        Debugger::LogWarning(kNoModel);
        return;
    }
    _scale = scale;
    _scaleTime = time;
    // Zero or more means a scale is running, and -1 means idle. A new call replaces a running one
    // and restarts its clock.
    _scaleNowTime = 0;
}

void Character::ChackUpdateScale() {
    if (_scaleNowTime < 0) return;
    // The clock also runs while there is no model, so a model that arrives late joins the scale
    // part-way or jumps to its end.
    _scaleNowTime += FightTime::deltaTime();
    auto model = GetModel();
    if (!model) return;
    Engine::Transform* t = model->transform();
    // A time of 0 (or less) lands here on the first step: no division by it.
    if (_scaleNowTime >= _scaleTime) {
        t->set_localScale(_scale);
        _scaleNowTime = -1;
    } else {
        // Starts from the current scale, not the original one, so the change runs ahead of a
        // linear one. Going from uniform 1 to 2 in 1 second with steps of 0.25 gives 1.25, 1.625,
        // about 1.91 and then exactly 2.
        t->set_localScale(
            Engine::Vector3::Slerp(t->localScale(), _scale, _scaleNowTime / _scaleTime));
    }
}

void Character::CheckRefindPath(Engine::NavMeshAgent* agent) {
    float distance = _disInf;
    if (agent && agent->isActiveAndEnabled()) {
        if (agent->pathPending() || agent->pathStatus() != Engine::NavMeshPathStatus::PathComplete)
            return;
        distance = agent->remainingDistance();
        // Neither value can serve as a distance to compare with, so the watch starts over from
        // `_disInf`, as it also does without an active agent.
        if (distance == 0 || std::isinf(distance)) {
            distance = _disInf;
        } else if (distance > _lastDis) {
            // Returns without updating `_lastDis`: with 5 stored and 6 remaining, the path is
            // asked for again and 5 stays the mark to beat.
            agent->SetDestination(agent->destination());
            return;
        }
    }
    _lastDis = distance;
}

Engine::Transform* Character::FindRecursivity(Engine::Transform* root, const std::string& name,
                                              bool isOnlyActive) {
    if (!root) return nullptr;
    if (!isOnlyActive) return Util::FindRecursivity(root, name);
    if (root->gameObject() && root->gameObject()->name() == name &&
        root->gameObject()->activeInHierarchy())
        return root;
    for (Engine::Transform* child : root->children()) {
        if (Engine::Transform* found = FindRecursivity(child, name, true)) return found;
    }
    return nullptr;
}

Engine::Transform* Character::InitGua(Engine::WeakRef<Engine::Transform>& oTrans,
                                      const std::string& joint, bool& flag) {
    if (flag) return oTrans.get();
    // Set before the search, so a miss is remembered too and a model without the joint is not
    // walked on every call.
    flag = true;
    Engine::Transform* root = _viewTransform.get();
    Engine::Transform* found = FindRecursivity(root, joint, true);
    if (!found) found = FindRecursivity(root, joint, false);
    oTrans = found ? Engine::WeakRef<Engine::Transform>(found) : nullptr;
    return found;
}

void Character::InitGua(Engine::Transform* trans) {
    _viewTransform = trans ? Engine::WeakRef<Engine::Transform>(trans) : nullptr;
    // Clearing the flags is enough: the old references are not returned, since each is overwritten
    // by the next lookup.
    _jointDone.fill(false);
}

Engine::Transform* Character::JointTransform(Joint joint) {
    const auto i = static_cast<size_t>(joint);
    if (i >= _joints.size()) return nullptr;
    return InitGua(_joints[i], kJointNames[i], _jointDone[i]);
}

Engine::Transform* Character::FireTransform() {
    return JointTransform(Joint::Fire);
}

void Character::SetupActionPart(Engine::GameObject* model) {
    Engine::Transform* head = model ? FindRecursivity(model->transform(), "head", false) : nullptr;
    if (!head) {
        // With no "head" the whole object becomes the part, so every turn then rotates the object
        // itself.
        _actionPart = transform() ? Engine::WeakRef<Engine::Transform>(transform()) : nullptr;
        return;
    }
    _actionPart = Engine::WeakRef<Engine::Transform>(head);
    // Drops the tilt and heading but keeps the roll: local angles (30, 40, 10) become (0, 0, 10).
    head->set_localRotation(Engine::Quaternion::Euler(0, 0, head->localEulerAngles().z));
}

Engine::Quaternion Character::ActionPartRot() const {
    Engine::Transform* part = _actionPart.get();
    return part ? part->rotation() : Engine::Quaternion::identity();
}

void Character::ActionPartRotateTo(const Engine::Quaternion& rot) {
    if (Engine::Transform* part = _actionPart.get()) part->set_rotation(rot);
}

std::tuple<Engine::Vector3, Engine::Quaternion, Engine::Quaternion> Character::SyncTransformInfo()
    const {
    auto [position, rot, unused] = ObjectBase::SyncTransformInfo();
    (void)unused;
    Engine::Transform* part = _actionPart.get();
    // The base's third value is replaced by the part's rotation; without a part the object's own
    // rotation stands in.
    return {position, rot, part ? part->rotation() : rot};
}

void Character::SetAutoRotateHead(float baseDegree, float endDegree, bool isPositiveDirection,
                                  float increaseDegree) {
    // Counts the degrees turned so far, relative to `_baseRotDeg`, and so starts at 0.
    _curRotDeg = 0;
    _baseRotDeg = baseDegree;
    _endRotDeg = endDegree;
    _isPosDir = isPositiveDirection;
    _increaseDeg = increaseDegree;
    _isAutoFinish = false;
}

bool Character::IsRotateCross(float before, float after, float middle, bool direct) {
    // Truncation toward zero and a remainder with the dividend's sign, as the art expects.
    const int64_t b = (Truncate(before) + 360) % 360;
    // Adding 360 brings small negative angles into range, -30 becoming 330, but -400 stays
    // negative at -40. `middle` is only truncated and is compared as given.
    const int64_t a = (Truncate(after) + 360) % 360;
    const int64_t m = Truncate(middle);
    // When the end is smaller than the start, the arc passes through 0. From 350 to 10, both 355
    // and 5 lie on it and 180 does not. The line below mirrors this for the other direction.
    if (direct) return b > a ? (m >= b || m <= a) : (b <= m && m <= a);
    return a > b ? (m <= b || m >= a) : (a <= m && m <= b);
}

void Character::AutoRotate() {
    if (_isAutoFinish) return;
    const float prev = _curRotDeg;
    _curRotDeg = _isPosDir ? prev + _increaseDeg : prev - _increaseDeg;
    static const Engine::Vector3 up = Engine::Vector3::up();
    // Tests the whole step, so a large step cannot jump over the end. With base 0, end 90 and 40
    // degrees per call, the part goes to 40, then 80; the step from 80 to 120 contains 90, so it
    // stops at exactly 90. The step is per Update and not scaled by time.
    if (IsRotateCross(prev + _baseRotDeg, _curRotDeg + _baseRotDeg, _endRotDeg, _isPosDir)) {
        ActionPartRotateTo(Engine::Quaternion::AngleAxis(_endRotDeg, up));
        _isAutoFinish = true;
    } else {
        ActionPartRotateTo(Engine::Quaternion::AngleAxis(_curRotDeg + _baseRotDeg, up));
    }
}

void Character::Update() {
    AutoRotate();
    UpdateTips();
}

}  // namespace Kiv::B3::Base
