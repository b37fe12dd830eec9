#pragma once
// The animator of a model: plays the states of its controller, follows the controller's
// transitions as its parameters change, and, as playback time passes a clip event, sends the
// event's function name as a message to the components of its own object. One layer
// ("Base Layer"). It advances in its per-frame update by the frame time times its speed.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorStateInfo.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Behaviour.h"

namespace Engine {

// Only recorded: nothing here is culled.
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };
// Only recorded: playback always follows the frame time.
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

class Animator : public Behaviour {
public:
    static constexpr const char* kLayerName = "Base Layer";

    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const {
        return _controller;
    }
    // Enters the controller's default state; null leaves the animator with nothing to play.
    void set_runtimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller);

    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool applyRootMotion = false;  // recorded: no root motion is extracted

    float speed() const { return _speed; }
    void set_speed(float speed) { _speed = speed; }

    // Parameters are made by their first set; an unknown one reads as 0 / false.
    void SetInteger(const std::string& name, int32_t value);
    int32_t GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Stays set until a transition that tests it is taken, or until reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Switches to the state (short name or full path) at once; a normalized time of -inf keeps
    // the time of the state when it is the current one, else starts at 0. An unknown state
    // logs a warning and changes nothing.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // A transition to the state lasting the given fraction of the current state's length;
    // a duration of 0 switches at once.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);
    // The same with the duration in seconds.
    void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration,
                              int layer = -1, float normalizedTimeOffset = kKeepTime);

    bool IsInTransition(int layer) const;
    // During a transition the current state is still the one it leaves.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state a transition goes to; empty outside a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool HasState(int layer, int32_t stateId) const;
    static int32_t StringToHash(std::string_view name);

    // Moves playback on by deltaTime seconds (times speed): transitions, then clip events.
    // A handler that changes the state, disables or destroys the animator stops the rest of the
    // events of that step.
    void Advance(float deltaTime);

protected:
    void Update() override;

private:
    struct Playing {
        int index = -1;     // into the controller's states
        float time = 0;     // seconds played, unwrapped
        bool fresh = true;  // events at the start time still due
    };
    struct Parameter {
        enum class Kind { Float, Int, Bool, Trigger } kind = Kind::Float;
        float f = 0;
        int32_t i = 0;
        bool b = false;
    };

    const AnimatorController* Controller() const;
    int FindState(std::string_view name) const;
    const AnimationClip* ClipOf(int index) const;
    AnimatorStateInfo InfoOf(const Playing& p) const;
    float StateSpeed(int index) const;
    void Enter(Playing& p, int index, float normalizedTime);
    void StartTransition(int to, float seconds, float normalizedTimeOffset);
    void TakeTransitions();
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    // False when a handler changed the state or took the animator away.
    bool AdvanceState(Playing& p, float step);
    const Parameter* Param(const std::string& name) const;

    std::shared_ptr<RuntimeAnimatorController> _controller;
    float _speed = 1;
    Playing _current;
    Playing _next;
    bool _inTransition = false;
    float _transitionDuration = 0;
    float _transitionElapsed = 0;
    uint64_t _epoch = 0;  // bumped on every change of state
    std::map<std::string, Parameter, std::less<>> _params;
};

}  // namespace Engine
