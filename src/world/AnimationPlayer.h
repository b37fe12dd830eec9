#pragma once
// The per-model entry for playing animations by id: plays on the model's animator (state
// "Base Layer.<id name>", int parameter "state"), answers what plays and for how long, and
// receives the clips' events by function name, handing them on through its delegates. With the
// crowd switch on, a HerdAnimation on the same object serves instead of the animator (clips by
// the id's name); speed and enabling go to both.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "util/Util.h"
#include "world/AnimationID.h"
#include "world/HerdAnimation.h"

namespace Engine {
class Animator;
}

namespace Kiv {

class AnimationPlayer : public Engine::Behaviour {
public:
    static void RegisterTypes();
    // "Base Layer.<name>"; empty for is_null, which has no state.
    static std::string StateName(AnimationID id);

    Util::VoidDelegateXArgs HitEvent;  // one-shot: cleared when it fires
    Util::VoidDelegateXArgs EndEvent;
    Util::VoidDelegateXArgs EffectEvent;
    Util::VoidDelegateXArgs actionEvent;
    Util::VoidDelegateXArgs actionEndEvent;
    uint32_t Guid = 0;  // Lua's own slot
    bool aniActive = true;

    // Takes the crowd player (switch on) and the object's animator; an animator without a
    // controller is dropped (logged).
    void Init();
    // Sets "state" (nothing while inactive); the animator's transitions do the rest.
    void Play(AnimationID id, const Engine::Value& arg, const Engine::Value& endEventArg,
              bool isImmediate);
    // Sets "state" whether active or not; isImmediate switches to the state at once.
    void YaPlay(AnimationID id, const Engine::Value& arg, const Engine::Value& earg,
                bool isImmediate);
    bool IsPlaying(AnimationID id, bool inTransition = true) const;
    bool HasState(AnimationID id) const;
    float GetActionLength(int32_t ani) const;
    float GetActionLength(const std::string& aniName) const;
    void SetAnimateEnabled(bool state);
    void DisableAnimator();
    void SetAnimationSpeed(float speed);
    float GetAttackSpeed() const;
    Engine::Animator* animator() const { return _animator.get(); }
    HerdAnimation* instancing() const { return _instancing.get(); }

    // Clip events.
    void OnStartEvent() { PlayActionEvent("OnStartEvent"); }
    void OnActionEvent();
    void OnActionEndEvent();
    void OnSoundEvent() { PlayActionEvent("OnSoundEvent"); }
    void OnEffectEvent1() { PlayActionEvent("OnEffectEvent1"); }
    void OnEffectEvent2() { PlayActionEvent("OnEffectEvent2"); }
    void OnEffectEvent3() { PlayActionEvent("OnEffectEvent3"); }
    void OnEffectEvent4() { PlayActionEvent("OnEffectEvent4"); }
    virtual void OnChangeAnimateEvent(const std::string& targetName);
    virtual bool PlayActionEvent(const std::string& eventName);

protected:
    // Nothing to do per frame; clip events still arrive while disabled.
    void Start() override;
    void OnDestroy() override;

private:
    Engine::WeakRef<Engine::Animator> _animator;
    Engine::WeakRef<HerdAnimation> _instancing;
    Engine::Value _arg;
    Engine::Value _endEventArg;
};

}  // namespace Kiv
