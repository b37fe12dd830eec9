/*
 * Places an effect's object by the mode in its record. Person mode looks up a joint and either
 * parents the effect there or just copies its position; the two position modes use a given point
 * plus the offset and apply the rotation flags. PersonPosition then hands the object to an
 * EffectFollowTarget, which moves it from that point on. A missing effect or record changes
 * nothing.
 */
#include "effects/EffectManager.h"

#include "effects/EffectFollowTarget.h"
#include "effects/EffectInfoBase.h"
#include "engine/math/Quaternion.h"
#include "util/Debugger.h"

namespace Kiv::B3::Base {

Engine::Transform* EffectManager::GetTransformByEffectInfo(const EffectInfoBase* info,
                                                           Character* obj) {
    // Null comes back for missing arguments too, so a caller cannot tell that from a missing
    // joint; SetParent checks both before it asks.
    if (!info || !obj) return nullptr;
    switch (info->_joint) {
        case Joints::None:
            return obj->ViewTransform();
        case Joints::gua_fire:
            return obj->FireTransform();
        case Joints::gua_spine:
            return obj->SpinTransform();
        case Joints::gua_head:
            return obj->HeadTransform();
        case Joints::gua_L_hand:
            return obj->LeftHandTransform();
        case Joints::gua_R_hand:
            return obj->RightHandTransform();
        case Joints::gua_buff:
            return obj->BuffTransform();
        case Joints::gua_hp:
            return obj->HpTransform();
        case Joints::gua_weapon01:
            return obj->Weapon01Transform();
        case Joints::gua_weapon02:
            return obj->Weapon02Transform();
        case Joints::gua_body01:
            return obj->Body01Transform();
        case Joints::gua_body02:
            return obj->Body02Transform();
        case Joints::gua_body03:
            return obj->Body03Transform();
        case Joints::gua_hit01:
            return obj->Hit01Transform();
        case Joints::gua_tail:
            return obj->TailTransform();
        // Joints without a case, gua_head02 among them, use the character's root, so for them no
        // missing-joint warning follows.
        default:
            return obj->transform();
    }
}

namespace {

void PlaceAtPosition(Engine::Transform* t, const EffectInfoBase& info, const Engine::Vector3& pos,
                     Character* attacker, Character* target) {
    t->set_position(pos + info._offsetPosition);
    // A rotation rule without the characters it needs is skipped.
    if (info._isRotationAsAttacker && attacker) t->set_rotation(attacker->ActionPartRot());
    // Comes second, so with both flags set and both characters present, facing the target wins
    // over the attacker's rotation.
    if (info._isRotationToTarget && attacker && target) {
        Engine::Vector3 dir = target->GetPosition() - attacker->GetPosition();
        // Height is dropped to keep the effect level: from (0,0,0) to (3,2,4) it faces along
        // (3,0,4).
        dir.y = 0;
        t->set_rotation(Engine::Quaternion::LookRotation(dir));
    }
}

}  // namespace

void EffectManager::SetParent(Engine::GameObject* effect, const EffectInfoBase* info,
                              Character* obj, const Engine::Vector3& pos, Character* attacker,
                              Character* target, Effect*) {
    if (!effect || !info) return;
    Engine::Transform* t = effect->transform();
    switch (info->_pointion) {
        case Positions::Person: {
            if (!obj) {
                Debugger::LogWarning("effect {0} placed on no character", effect->name());
                return;
            }
            Engine::Transform* joint = GetTransformByEffectInfo(info, obj);
            if (!joint) {
                // A model without that joint: the character itself stands in for it.
                Debugger::LogWarning("effect {0}: character {1} has no joint {2}", effect->name(),
                                     obj->GetId(), static_cast<int>(info->_joint));
                joint = obj->transform();
            }
            // The joint's position is read once, so the effect does not move with the character.
            // The offset is added along world axes and the rotation is left alone.
            if (info->_isNotParent) {
                t->set_position(joint->position() + info->_offsetPosition);
                return;
            }
            // The overhead-UI layer is not built yet: a UI effect goes on its joint meanwhile.
            t->SetParent(joint);
            // Set after parenting, since offset and rotation are relative to the joint. The
            // rotation flags are not read in this mode.
            t->set_localPosition(info->_offsetPosition);
            t->set_localRotation(Engine::Quaternion::identity());
            return;
        }
        case Positions::Position:
            PlaceAtPosition(t, *info, pos, attacker, target);
            return;
        case Positions::PersonPosition: {
            // Has to come before the follower is set up, because the follower records the effect's
            // position as its start.
            PlaceAtPosition(t, *info, pos, attacker, target);
            auto follower = effect->GetComponent<EffectFollowTarget>();
            // An effect that already has a follower reuses it; a second one would move the same
            // object as well.
            if (!follower) follower = effect->AddComponent<EffectFollowTarget>();
            // The follower tracks target, not obj. With no target it stays idle and the effect
            // remains at its point.
            follower->SetFollowTarget(target);
            follower->SetEffectInfo(info);
            follower->SetEffectGameObject(effect);
            return;
        }
        default:
            // Any other mode leaves the effect exactly where it is.
            return;
    }
}

}  // namespace Kiv::B3::Base
