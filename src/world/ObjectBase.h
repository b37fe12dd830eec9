#pragma once
// The root of every world object that Lua places (buildings, units, buffs, battle effects). Lua
// knows each one only by the integer id it gave in Init.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "world/AnimationID.h"

namespace Engine {
class GameObject;
class NavMeshAgent;
class NavMeshPath;
}  // namespace Engine

namespace Kiv::B3::Base {

class ObjectBase : public Engine::Behaviour {
public:
    // Where subclasses spawn model templates before parenting them, so that a fresh model never
    // shows at the origin.
    static const Engine::Vector3 INIT_POS;
    static const Engine::Quaternion INIT_ROT;

    // Stores the id and registers this object under it.
    virtual void Init(int32_t id);
    virtual void Reset() {}
    virtual bool IsCharacter() const { return false; }
    virtual void PlayAnimation(AnimationID ani, bool immediate, int32_t animationCallbackId) {}
    virtual void Goto(const Engine::Vector3& dest, float range) {}
    virtual void Rotateto(const Engine::Quaternion& rot) {}
    // A hidden object gets no per-frame calls.
    virtual void Hide(bool isHide);
    virtual void LeaveScene() { Destroy(); }
    // Unregisters this object and hands its scene object back to the pool.
    virtual void Destroy();
    virtual void OnHitAction(const Engine::Value& o) {}
    virtual void OnEndAction(const Engine::Value& o) {}
    virtual void OnGotoEnd(const Engine::Value& o) {}
    virtual void OnEffectAction(const Engine::Value& o) {}
    virtual void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) {}
    // Ends a battle effect that a character carries; other objects have nothing to end.
    virtual void DestroyEffect() {}
    // position, rotation, action-part rotation (the base has no action part).
    virtual std::tuple<Engine::Vector3, Engine::Quaternion, Engine::Quaternion> SyncTransformInfo()
        const;
    // Every registered, live object within 5 units on each axis (strictly), in id order.
    virtual std::vector<std::shared_ptr<ObjectBase>> GetSelectObjectList() const;

    int32_t GetId() const { return _id; }
    void SetPosition(const Engine::Vector3& position);
    Engine::Vector3 GetPosition() const;
    void SetUseInstancing(bool use) { _useInstancing = use; }
    bool GetUseInstancing() const { return _useInstancing; }
    // The navigating kinds' move: asks the agent for dest at once, then a frame later gives it
    // a path computed here when that path is complete (else asks for dest again).
    void Goto(Engine::NavMeshAgent* navMeshAgent, const Engine::Vector3& dest, float range);

protected:
    int32_t _id = 0;
    bool _useInstancing = false;
    std::shared_ptr<Engine::NavMeshPath> _navPath;

private:
    Engine::Routine CaculateResult(Engine::Vector3 dest,
                                   Engine::WeakRef<Engine::NavMeshAgent> agent);
};

}  // namespace Kiv::B3::Base
