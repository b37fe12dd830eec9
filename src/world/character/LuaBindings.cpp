// The Lua face of characters and their animation players (after the world folder's own, so
// ObjectBase is bound first).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaValue.h"
#include "world/AnimEventsType.h"
#include "world/AnimationPlayer.h"
#include "world/character/Character.h"

namespace {

using Kiv::AnimationID;
using Kiv::AnimationPlayer;
using Kiv::AnimEventsType;
using Kiv::B3::Base::Character;
using Kiv::B3::Base::ObjectBase;

// Turns a joint accessor into a plain function that the property binding can take. The accessor is
// a template argument, so each joint gets its own function and nothing has to be captured. It fits
// only non-const members without parameters that return Engine::Transform*; an accessor of another
// form needs its own lambda, as some properties below have.
template <Engine::Transform* (Character::*Joint)()>
Engine::Transform* GetJoint(Character& c) {
    // A call through a member pointer still follows virtual dispatch, so a kind that overrides a
    // virtual joint accessor answers with its own joint.
    return (c.*Joint)();
}

}  // namespace

// Builds the script side in order: character types, the event enum, AnimationPlayer, then
// Character on top of ObjectBase. The strings are the names scripts use, so renaming one breaks
// the scripts that call it, while a C++ member can be renamed freely as long as its string stays.
KIV_LUA_BINDINGS(world_character) {
    using Engine::LuaClass;
    // Runs before the enum and class tables are built, so the character types are registered by
    // the time scripts can reach these classes.
    Character::RegisterTypes();

    // Scripts name events through this table, so its values come straight from the C++ enumerators
    // and stay right if those are renumbered. A new enumerator is not visible to Lua until it gets
    // a line here, and each string has to stay as scripts spell it.
    Engine::LuaEnum<AnimEventsType>(lua, "AnimEventsType",
                                    {{"OnStartEvent", AnimEventsType::OnStartEvent},
                                     {"OnActionEndEvent", AnimEventsType::OnActionEndEvent},
                                     {"OnActionEvent", AnimEventsType::OnActionEvent},
                                     {"OnSoundEvent", AnimEventsType::OnSoundEvent},
                                     {"OnEffectEvent1", AnimEventsType::OnEffectEvent1},
                                     {"OnEffectEvent2", AnimEventsType::OnEffectEvent2},
                                     {"OnEffectEvent3", AnimEventsType::OnEffectEvent3},
                                     {"OnEffectEvent4", AnimEventsType::OnEffectEvent4}});

    // Some names are registered more than once with different parameters. IsPlaying has a second
    // form that takes an AnimationID, and GetActionLength takes either a number or a name. The
    // lambdas spell out the parameter types because the address of an overloaded member is
    // ambiguous without a cast, while an ordinary call inside a lambda picks the overload by its
    // argument. When an overload is added in C++, it needs its own entry here.
    LuaClass<AnimationPlayer>(lua, "AnimationPlayer")
        .Method("Init", &AnimationPlayer::Init)
        .Method("Play", &AnimationPlayer::Play)
        .Method("YaPlay", &AnimationPlayer::YaPlay)
        .Method("IsPlaying", &AnimationPlayer::IsPlaying)
        .Method("IsPlaying", [](AnimationPlayer& p, AnimationID id) { return p.IsPlaying(id); })
        .Method("HasState", &AnimationPlayer::HasState)
        .Method("GetActionLength",
                [](AnimationPlayer& p, int32_t ani) { return p.GetActionLength(ani); })
        .Method("GetActionLength",
                [](AnimationPlayer& p, const std::string& name) { return p.GetActionLength(name); })
        .Method("SetAnimateEnabled", &AnimationPlayer::SetAnimateEnabled)
        .Method("DisableAnimator", &AnimationPlayer::DisableAnimator)
        .Method("SetAnimationSpeed", &AnimationPlayer::SetAnimationSpeed)
        .Method("GetAttackSpeed", &AnimationPlayer::GetAttackSpeed)
        .Property("Guid", &AnimationPlayer::Guid)
        // The delegates are written from Lua (a function, or nil to clear); reading one answers
        // whether it is set.
        .Property(
            "HitEvent", [](AnimationPlayer& p) { return static_cast<bool>(p.HitEvent); },
            [](AnimationPlayer& p, const std::optional<Engine::LuaFunction>& fn) {
                // Assigning replaces the whole delegate, so a script that sets HitEvent drops the
                // handler that was there, including one set from C++. It cannot save and chain the
                // old one either, because reading gives only true or false: after a function is
                // assigned it reads true, after nil it reads false.
                p.HitEvent = fn ? Engine::LuaSpreadArgs(*fn) : nullptr;
            })
        .Property(
            "EndEvent", [](AnimationPlayer& p) { return static_cast<bool>(p.EndEvent); },
            [](AnimationPlayer& p, const std::optional<Engine::LuaFunction>& fn) {
                // The optional is empty when Lua passes nil, and it is read only in the branch
                // where it holds a function, since dereferencing an empty optional is undefined
                // behaviour. EndEvent is a separate delegate from actionEndEvent below; clearing
                // one leaves the other set.
                p.EndEvent = fn ? Engine::LuaSpreadArgs(*fn) : nullptr;
            })
        .Property(
            "EffectEvent", [](AnimationPlayer& p) { return static_cast<bool>(p.EffectEvent); },
            [](AnimationPlayer& p, const std::optional<Engine::LuaFunction>& fn) {
                // The wrapped function is stored in the player, so whatever the Lua function
                // captures may stay reachable for as long as the delegate is set. Assign nil when
                // the handler is no longer wanted.
                p.EffectEvent = fn ? Engine::LuaSpreadArgs(*fn) : nullptr;
            })
        .Property(
            "actionEvent", [](AnimationPlayer& p) { return static_cast<bool>(p.actionEvent); },
            [](AnimationPlayer& p, const std::optional<Engine::LuaFunction>& fn) {
                // This name and the next begin with a small letter, unlike the three above. Lua
                // names are case-sensitive, so scripts must write actionEvent exactly like this.
                p.actionEvent = fn ? Engine::LuaSpreadArgs(*fn) : nullptr;
            })
        .Property(
            "actionEndEvent",
            [](AnimationPlayer& p) { return static_cast<bool>(p.actionEndEvent); },
            [](AnimationPlayer& p, const std::optional<Engine::LuaFunction>& fn) {
                // Same rule as the other delegates: nil stores an empty delegate, which the getter
                // reports as false. A new delegate needs this same pair, a getter that tests it
                // and a setter that accepts an empty optional, or scripts could not clear it.
                p.actionEndEvent = fn ? Engine::LuaSpreadArgs(*fn) : nullptr;
            });

    // Inherits the ObjectBase binding, so that class has to be bound before this line runs. Member
    // pointers keep virtual dispatch: a script holding a hero or a building reaches that kind's
    // override through the same entry. Lambdas mark the places where the form must be chosen, such
    // as SetScale with or without a time, SetHpPercent with or without a root, and ClearTips by
    // key or by object. RemoveEffect and DodgeTipsPerHeight are static, so they belong to the
    // class and not to one character; a new tip spacing therefore affects more than the caller's
    // own object.
    LuaClass<Character>(lua, "Kiv.B3.Base.Character")
        .Base<ObjectBase>()
        .Constant("kDodgeChnSimplifiedPath", std::string(Character::kDodgeChnSimplifiedPath))
        .Constant("kDodgeChnTraditionalPath", std::string(Character::kDodgeChnTraditionalPath))
        .Constant("kDodgeEnglishPath", std::string(Character::kDodgeEnglishPath))
        .Method("Dead", &Character::Dead)
        .Method("Rebirth", &Character::Rebirth)
        .Method("IsHero", &Character::IsHero)
        .Method("IsSoldier", &Character::IsSoldier)
        .Method("IsBuilding", &Character::IsBuilding)
        .Method("SetModelActive", &Character::SetModelActive)
        .Method("SetModelParentScale", &Character::SetModelParentScale)
        .Method("SetScale", [](Character& c, const Engine::Vector3& scale) { c.SetScale(scale); })
        .Method("SetScale", [](Character& c, const Engine::Vector3& scale,
                               float time) { c.SetScale(scale, time); })
        .Method("SetObjectLayer", &Character::SetObjectLayer)
        .Method("SetSpeed", &Character::SetSpeed)
        .Method("SetEnableNavMeshAgent", &Character::SetEnableNavMeshAgent)
        .Method("SetTargetPosition", &Character::SetTargetPosition)
        .Method("GetWidth", &Character::GetWidth)
        .Method("GetLength", &Character::GetLength)
        .Method("GetHeight", &Character::GetHeight)
        .Property("FireTransform", [](Character& c) { return c.FireTransform(); })
        .Property("SpinTransform", &GetJoint<&Character::SpinTransform>)
        .Property("HeadTransform", &GetJoint<&Character::HeadTransform>)
        .Property("LeftHandTransform", &GetJoint<&Character::LeftHandTransform>)
        .Property("RightHandTransform", &GetJoint<&Character::RightHandTransform>)
        .Property("BuffTransform", &GetJoint<&Character::BuffTransform>)
        .Property("Weapon01Transform", &GetJoint<&Character::Weapon01Transform>)
        .Property("Weapon02Transform", &GetJoint<&Character::Weapon02Transform>)
        .Property("Body01Transform", &GetJoint<&Character::Body01Transform>)
        .Property("Body02Transform", &GetJoint<&Character::Body02Transform>)
        .Property("Body03Transform", &GetJoint<&Character::Body03Transform>)
        .Property("Hit01Transform", &GetJoint<&Character::Hit01Transform>)
        .Property("TailTransform", &GetJoint<&Character::TailTransform>)
        .Property("TeXiao01Transform", &GetJoint<&Character::TeXiao01Transform>)
        .Property("TeXiao02Transform", &GetJoint<&Character::TeXiao02Transform>)
        .Property("TeXiao03Transform", &GetJoint<&Character::TeXiao03Transform>)
        .Property("TeXiao04Transform", &GetJoint<&Character::TeXiao04Transform>)
        .Property("HpTransform", &GetJoint<&Character::HpTransform>)
        .Property("ViewTransform", [](Character& c) { return c.ViewTransform(); })
        .Property("ActionPart", [](Character& c) { return c.ActionPart(); })
        .Property("ActionPartRot", [](Character& c) { return c.ActionPartRot(); })
        .Method("ActionPartRotateTo", &Character::ActionPartRotateTo)
        .Method("SetAutoRotateHead", &Character::SetAutoRotateHead)
        .Method("IsAutoFinish", &Character::IsAutoFinish)
        // Called with the new animation id.
        .Method("SetOnChangeAnimationCallback",
                [](Character& c, const std::optional<Engine::LuaFunction>& fn) {
                    // Nil removes the callback, because an empty optional is passed on as nullptr.
                    // As with the player delegates, the function is unwrapped only when there is
                    // one, so clearing never touches an empty optional.
                    c.SetOnChangeAnimationCallback(fn ? Engine::LuaSpreadArgs(*fn) : nullptr);
                })
        .Method("SetRunAnimationId", &Character::SetRunAnimationId)
        .Method("SetAutoRunSwitch", &Character::SetAutoRunSwitch)
        .Method("SetAnimationSpeed", &Character::SetAnimationSpeed)
        .Method("GetAnimationSpeed", &Character::GetAnimationSpeed)
        .Method("SetAttackAnimationSpeed", &Character::SetAttackAnimationSpeed)
        .Method("IsPlaying", &Character::IsPlaying)
        .Method("GetActionLength", &Character::GetActionLength)
        .Method("SetAnimationState", &Character::SetAnimationState)
        .Method("PlayShowAnimation", &Character::PlayShowAnimation)
        .Method("RemovePlayShowAnimation", &Character::RemovePlayShowAnimation)
        .Method("AddRenderAnimate", &Character::AddRenderAnimate)
        .Method("RemoveRenderAnimate", &Character::RemoveRenderAnimate)
        // Materials: the map reaches Lua as a table of renderer name to its material list.
        .Method("GetMaterials",
                [](const Character& c) {
                    // The outer optional keeps two answers apart: no map at all, as the base class
                    // gives, and a map that is there but has no entries.
                    std::optional<std::map<std::string, Character::MaterialList>> out;
                    // Copies the entries into a std::map, which sorts by name and keeps one entry
                    // per key, so the kind's own order is lost. Entries named "body" and "arm"
                    // come out as arm, then body; if two entries were both named "body", only one
                    // would arrive. The lists are copies, so changing the table does not change a
                    // renderer's slots. Their elements still point to the model's own materials,
                    // so a property set on one of them does show on the model.
                    if (auto map = c.GetMaterials()) out.emplace(map->begin(), map->end());
                    // Still empty when the kind supplied no map. On a kind that does not override
                    // GetMaterials, the call from Lua also leaves that method's error in the log.
                    return out;
                })
        .Method("SetModelMaterialColor", &Character::SetModelMaterialColor)
        .Method("SetModelMaterialAlpha", &Character::SetModelMaterialAlpha)
        .Method("SetModelMaterialFloat", &Character::SetModelMaterialFloat)
        .Method("SetModelMaterialKeyword", &Character::SetModelMaterialKeyword)
        .Method("ChangeMaterials", &Character::ChangeMaterials)
        .Method("ChangeMaterialsUseOldMainTexture", &Character::ChangeMaterialsUseOldMainTexture)
        .Method("ChangeBodyMaterial", &Character::ChangeBodyMaterial)
        .Method("RecoverBodyMaterial", &Character::RecoverBodyMaterial)
        .Method("RecoverAllBodyMaterial", &Character::RecoverAllBodyMaterial)
        .Method("ChangeModelMaterial", &Character::ChangeModelMaterial)
        .Method("TestChangeMat", &Character::TestChangeMat)
        .Method("SetCastShadow", &Character::SetCastShadow)
        .Property("saveMaterial", &Character::saveMaterial)
        // Attachments.
        .Method("AddPersonEffect", &Character::AddPersonEffect)
        .Method("AddEffect", &Character::AddEffect)
        .Method("SetEffectPosition", &Character::SetEffectPosition)
        .Method("SetEffectScale", &Character::SetEffectScale)
        .StaticMethod("RemoveEffect", &Character::RemoveEffect)
        .Method("InitShadow", &Character::InitShadow)
        .Method("ShowShadow", &Character::ShowShadow)
        .Method("SetShadowScale", &Character::SetShadowScale)
        .Method("ShowApertrue", &Character::ShowApertrue)
        .Method("SetApertrueScale", &Character::SetApertrueScale)
        .Method("ShowBuildingEffect", &Character::ShowBuildingEffect)
        .Method("HideAllBuildingEffect", &Character::HideAllBuildingEffect)
        .Method("SetEffectState", &Character::SetEffectState)
        .Method("AddBuildingTips", &Character::AddBuildingTips)
        .Method("ResetBuildingTips", &Character::ResetBuildingTips)
        .Method("ClearTips", [](Character& c, const std::string& tipsKey) { c.ClearTips(tipsKey); })
        .Method("ClearTips", [](Character& c, Engine::GameObject* go) { c.ClearTips(go); })
        .Method("FindBuildingTips", &Character::FindBuildingTips)
        .Method("SetAllBuildingTipsState", &Character::SetAllBuildingTipsState)
        .Method("SetBuildingTipsState",
                [](Character& c, const std::string& tipsKey, bool state, bool hasAnimate) {
                    // The key form: the tip is chosen by the string key. All three arguments are
                    // spelled out, since a default value in the C++ declaration does not carry
                    // over to a lambda's parameters.
                    c.SetBuildingTipsState(tipsKey, state, hasAnimate);
                })
        .Method("SetBuildingTipsState",
                [](Character& c, Engine::GameObject* go, bool state, bool hasAnimate) {
                    // The object form: the tip is given by its game object instead of its key.
                    // Both forms share one script name, and the type of the first argument tells
                    // them apart, so keep the two parameter lists the same after it.
                    c.SetBuildingTipsState(go, state, hasAnimate);
                })
        .Method("ClearAllTips", &Character::ClearAllTips)
        // Head bar and floating tips. A UISpriteState is a number in Lua, so the enum and
        // integer forms of ChangeHpSprite are one call each.
        .Method("InitUI", &Character::InitUI)
        .Method("InitTopUI", &Character::InitTopUI)
        .Method("SetTopUIActive", &Character::SetTopUIActive)
        .Method("ShowHpBar", &Character::ShowHpBar)
        .Method("SetHpPercent", [](Character& c, float percent) { c.SetHpPercent(percent); })
        .Method("SetHpPercent", [](Character& c, const std::string& root,
                                   float percent) { c.SetHpPercent(root, percent); })
        .Method("SetMpPercent", &Character::SetMpPercent)
        .Method("SetMpShowState", &Character::SetMpShowState)
        .Method("SetHpHighlight", &Character::SetHpHighlight)
        .Method("ChangeHpSprite", [](Character& c, int32_t state) { c.ChangeHpSprite(state); })
        .Method("ChangeHpSprite", [](Character& c, const std::string& root,
                                     int32_t state) { c.ChangeHpSprite(root, state); })
        .Method("GetUiTransform", &Character::GetUiTransform)
        .Method("GetTopUIObj", &Character::GetTopUIObj)
        .Method("DestroyHpBar", &Character::DestroyHpBar)
        .Method("PlayHpBarShake", &Character::PlayHpBarShake)
        .Method("SetMpSpeed", &Character::SetMpSpeed)
        .StaticProperty("DodgeTipsPerHeight", &Character::DodgeTipsPerHeight,
                        &Character::set_DodgeTipsPerHeight)
        .Method("AddDodgeTips", &Character::AddDodgeTips)
        .Method("AddCriticalTips", &Character::AddCriticalTips)
        .Method("AddShowUndamageTips", &Character::AddShowUndamageTips);
}
