#pragma once
// Puts an effect's object in the world by its record: on a character's joint, at a position, or
// at a position that follows a character.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "world/character/Character.h"

namespace Kiv::B3::Base {

class Effect;
class EffectInfoBase;

class EffectManager {
public:
    // obj: the character whose joint is used; pos: the base of the position modes; attacker and
    // target: for the rotation flags and the follower. effectBase is not used.
    static void SetParent(Engine::GameObject* effect, const EffectInfoBase* info, Character* obj,
                          const Engine::Vector3& pos, Character* attacker, Character* target,
                          Effect* effectBase = nullptr);
    // The joint the record names; null when the character has no such joint.
    static Engine::Transform* GetTransformByEffectInfo(const EffectInfoBase* info, Character* obj);
};

}  // namespace Kiv::B3::Base
