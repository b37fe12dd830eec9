/*
 * Drives state playback from Advance, which first lets TakeTransitions start a fade, then moves
 * _current and, during a fade, _next through AdvanceState, and makes _next the current state once
 * the fade time has run. Play, the cross fades and the controller setter switch states through
 * Enter, which sets the start time and raises _epoch. Event handlers run inside AdvanceState and
 * may call any of these, so the epoch is compared after each one to decide whether the step may go
 * on. States are held as indexes into the controller's list, with -1 for none.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {

// A message carries one argument, so the first parameter that is set wins, in the order string,
// int, float. An event with int 3 and float 1.5 sends 3; one with all three empty or zero sends an
// empty value.
Value EventArgument(const AnimationEvent& e) {
    if (!e.stringParameter.empty()) return e.stringParameter;
    if (e.intParameter != 0) return e.intParameter;
    if (e.floatParameter != 0) return e.floatParameter;
    return {};
}

}  // namespace

void Animator::set_runtimeAnimatorController(
    std::shared_ptr<RuntimeAnimatorController> controller) {
    _controller = std::move(controller);
    _inTransition = false;
    _next = {};
    _current = {};
    // Raised even when the new controller is null, so a handler that swaps the controller ends the
    // step it was called from.
    ++_epoch;
    const AnimatorController* c = Controller();
    if (!c) return;
    int index = FindState(c->defaultState);
    // An unknown default state falls back to the first one. With no states at all, _current keeps
    // index -1 and Advance does nothing.
    if (index < 0 && !c->states.empty()) index = 0;
    if (index >= 0) Enter(_current, index, 0);
}

// Any other kind of runtime controller gives null here, which the callers treat as having nothing
// to play.
const AnimatorController* Animator::Controller() const {
    return dynamic_cast<const AnimatorController*>(_controller.get());
}

// Accepts "stand" as well as "Base Layer.stand" and returns the index of the first state of that
// name, or -1. A prefix other than kLayerName is not cut off, so it counts as part of the state's
// name.
int Animator::FindState(std::string_view name) const {
    const AnimatorController* c = Controller();
    if (!c) return -1;
    const std::string_view prefix = kLayerName;
    std::string_view shortName = name;
    if (name.size() > prefix.size() + 1 && name.substr(0, prefix.size()) == prefix &&
        name[prefix.size()] == '.') {
        shortName = name.substr(prefix.size() + 1);
    }
    for (size_t i = 0; i < c->states.size(); ++i) {
        if (c->states[i].name == shortName) return static_cast<int>(i);
    }
    return -1;
}

// The state names its clip, and the clip is searched by that name on each call. Null means a bad
// index or no such clip; callers then treat the length as 0.
const AnimationClip* Animator::ClipOf(int index) const {
    const AnimatorController* c = Controller();
    if (!c || index < 0 || index >= static_cast<int>(c->states.size())) return nullptr;
    const std::string& clip = c->states[index].clip;
    for (const auto& a : c->animationClips) {
        if (a && a->name() == clip) return a.get();
    }
    return nullptr;
}

float Animator::StateSpeed(int index) const {
    const AnimatorController* c = Controller();
    if (!c || index < 0 || index >= static_cast<int>(c->states.size())) return 1;
    return c->states[index].speed;
}

// A bad index gives the default info, with an empty name and length 0. The normalized time is not
// wrapped: 5 seconds into a 2 second clip reads 2.5.
AnimatorStateInfo Animator::InfoOf(const Playing& p) const {
    AnimatorStateInfo info;
    const AnimatorController* c = Controller();
    if (!c || p.index < 0 || p.index >= static_cast<int>(c->states.size())) return info;
    info.name = c->states[p.index].name;
    info.fullPath = std::string(kLayerName) + "." + info.name;
    info.fullPathHash = StringToHash(info.fullPath);
    info.shortNameHash = StringToHash(info.name);
    info.speed = c->states[p.index].speed;
    if (const AnimationClip* clip = ClipOf(p.index)) {
        info.length = clip->length;
        info.loop = clip->loop;
    }
    // A clip of no length counts as played through.
    info.normalizedTime = info.length > 0 ? p.time / info.length : 1;
    return info;
}

void Animator::Enter(Playing& p, int index, float normalizedTime) {
    p.index = index;
    const AnimationClip* clip = ClipOf(index);
    const float length = clip ? clip->length : 0;
    // Turns a fraction of the clip into seconds: 0.25 of a 2 second clip starts at 0.5. kKeepTime
    // is infinite and would give NaN when multiplied by a length of 0, so any non-finite value
    // starts at 0.
    p.time = std::isfinite(normalizedTime) ? normalizedTime * length : 0;
    // Makes an event lying exactly on the start time due in the first step.
    p.fresh = true;
    ++_epoch;
}

void Animator::SetInteger(const std::string& name, int32_t value) {
    Parameter& p = _params[name];
    p.kind = Parameter::Kind::Int;
    p.i = value;
}
// Each kind has its own field and nothing is converted: a parameter set only as a float reads 0
// here, not its rounded value.
int32_t Animator::GetInteger(const std::string& name) const {
    const Parameter* p = Param(name);
    return p ? p->i : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    Parameter& p = _params[name];
    p.kind = Parameter::Kind::Float;
    p.f = value;
}
float Animator::GetFloat(const std::string& name) const {
    const Parameter* p = Param(name);
    return p ? p->f : 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    Parameter& p = _params[name];
    p.kind = Parameter::Kind::Bool;
    p.b = value;
}
bool Animator::GetBool(const std::string& name) const {
    const Parameter* p = Param(name);
    return p && p->b;
}
// Triggers share the b field with bools, so GetBool reads them too; the kind is what lets
// TakeTransitions clear them after use.
void Animator::SetTrigger(const std::string& name) {
    Parameter& p = _params[name];
    p.kind = Parameter::Kind::Trigger;
    p.b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    Parameter& p = _params[name];
    p.kind = Parameter::Kind::Trigger;
    p.b = false;
}
const Animator::Parameter* Animator::Param(const std::string& name) const {
    auto it = _params.find(name);
    return it == _params.end() ? nullptr : &it->second;
}

void Animator::Play(std::string_view stateName, int, float normalizedTime) {
    const int index = FindState(stateName);
    if (index < 0) {
        Debug::LogWarning("Animator.Play: state " + std::string(stateName) + " could not be found");
        return;
    }
    const bool same = !_inTransition && _current.index == index;
    _inTransition = false;
    _next = {};
    if (same && !std::isfinite(normalizedTime)) {
        // The time stays, but the epoch still moves, so a handler that plays the running state
        // again ends the remaining events of that step.
        ++_epoch;
        return;
    }
    Enter(_current, index, std::isfinite(normalizedTime) ? normalizedTime : 0);
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    // Turns the fraction into seconds: 0.25 of a 2 second state fades for 0.5. With no current
    // state or no clip the length is 0, which makes the switch immediate.
    const float length = InfoOf(_current).length;
    CrossFadeInFixedTime(stateName, normalizedTransitionDuration * length, layer,
                         normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration,
                                    int layer, float normalizedTimeOffset) {
    const int index = FindState(stateName);
    if (index < 0) {
        Debug::LogWarning("Animator.CrossFade: state " + std::string(stateName) +
                          " could not be found");
        return;
    }
    // Written as a negated comparison so that NaN also switches at once. Without a current state
    // there is nothing to fade from.
    if (!(fixedTransitionDuration > 0) || _current.index < 0) {
        _inTransition = false;
        _next = {};
        Enter(_current, index, std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0);
        return;
    }
    (void)layer;
    StartTransition(index, fixedTransitionDuration, normalizedTimeOffset);
}

// Called during a running fade, this replaces _next and restarts the fade clock, while _current
// stays the state being left.
void Animator::StartTransition(int to, float seconds, float normalizedTimeOffset) {
    // Transitions of the controller come here with their own duration, so one of 0 seconds has to
    // be handled here as well.
    if (!(seconds > 0)) {
        _inTransition = false;
        _next = {};
        Enter(_current, to, std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0);
        return;
    }
    _inTransition = true;
    _transitionDuration = seconds;
    _transitionElapsed = 0;
    Enter(_next, to, std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0);
}

bool Animator::IsInTransition(int) const {
    return _inTransition;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    return InfoOf(_current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    return _inTransition ? InfoOf(_next) : AnimatorStateInfo{};
}

bool Animator::HasState(int, int32_t stateId) const {
    const AnimatorController* c = Controller();
    if (!c) return false;
    for (const auto& s : c->states) {
        // Either hash is accepted, matching the two name forms FindState takes.
        if (StringToHash(std::string(kLayerName) + "." + s.name) == stateId ||
            StringToHash(s.name) == stateId)
            return true;
    }
    return false;
}

int32_t Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs, so hashes can be stored.
    uint32_t h = 2166136261u;
    // Taken as unsigned bytes, so names with non-ASCII characters hash alike whether or not plain
    // char is signed.
    for (unsigned char ch : name) {
        h ^= ch;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

// All conditions must hold together. An unknown parameter counts as 0 or false, so IfNot holds for
// it, and so does Less with a threshold of 1. Bools and triggers compare as 1 or 0.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    using Mode = AnimatorController::Condition::Mode;
    for (const auto& c : t.conditions) {
        const Parameter* p = Param(c.parameter);
        const float value = !p                                  ? 0.f
                            : p->kind == Parameter::Kind::Int   ? static_cast<float>(p->i)
                            : p->kind == Parameter::Kind::Float ? p->f
                                                                : (p->b ? 1.f : 0.f);
        bool ok = false;
        switch (c.mode) {
            case Mode::If:
                ok = p && p->b;
                break;
            case Mode::IfNot:
                ok = !(p && p->b);
                break;
            case Mode::Greater:
                ok = value > c.threshold;
                break;
            case Mode::Less:
                ok = value < c.threshold;
                break;
            case Mode::Equals:
                ok = value == c.threshold;
                break;
            case Mode::NotEqual:
                ok = value != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    // The time compared is not wrapped, so for a looping clip an exit time of 0.9 holds the
    // transition back only during the first round; from then on it is met.
    if (t.hasExitTime && InfoOf(_current).normalizedTime < t.exitTime) return false;
    // A transition with nothing to wait for never fires.
    return !t.conditions.empty() || t.hasExitTime;
}

// Pass 0 tries the transitions with an empty from, which apply in any state, and pass 1 those
// leaving the current state. Within a pass the list order decides, and the first that fits is
// taken. Nothing is tried while a fade is running.
void Animator::TakeTransitions() {
    const AnimatorController* c = Controller();
    if (!c || _inTransition || _current.index < 0) return;
    const std::string& current = c->states[_current.index].name;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : c->transitions) {
            const bool any = t.from.empty();
            if (pass == 0 ? !any : (any || t.from != current)) continue;
            const int to = FindState(t.to);
            if (to < 0) continue;
            // Without this an any-state transition would restart its own target on each step for
            // as long as its conditions held.
            if (any && to == _current.index && !t.canTransitionToSelf) continue;
            if (!ConditionsHold(t)) continue;
            // Only the triggers this transition tested are used up; others stay set for a later
            // one.
            for (const auto& cond : t.conditions) {
                auto it = _params.find(cond.parameter);
                if (it != _params.end() && it->second.kind == Parameter::Kind::Trigger)
                    it->second.b = false;
            }
            StartTransition(to, t.duration, kKeepTime);
            return;
        }
    }
}

// Moves p on by step and sends the events whose time lies after the old time and up to the new
// one. Leaving out the old time keeps an event on the border of two steps from firing twice; only
// a freshly entered state includes it.
bool Animator::AdvanceState(Playing& p, float step) {
    const AnimationClip* clip = ClipOf(p.index);
    // A paused or reversed state fires nothing.
    if (!(step > 0)) return true;
    const float from = p.time;
    const bool inclusive = p.fresh;
    p.fresh = false;
    p.time += step;
    if (!clip || clip->events().empty()) return true;

    // Collected first: handlers may change the state, or the clip with it.
    std::vector<std::pair<std::string, Value>> due;
    const float length = clip->length;
    const float to = p.time;
    // The clip keeps its events in time order, so they come due in that order.
    auto collect = [&](float lo, bool loInclusive, float hi, float offset) {
        for (const auto& e : clip->events()) {
            const float t = e.time + offset;
            if ((loInclusive ? t >= lo : t > lo) && t <= hi)
                due.emplace_back(e.functionName, EventArgument(e));
        }
    };
    if (!clip->loop || !(length > 0)) {
        // Events past the end of a clip that does not loop fire once, when it first gets there.
        const float end = length > 0 ? length : 0;
        // For a 1 second clip, a step from 0.9 to 1.2 collects up to 1.0, and the next step starts
        // past the end and collects nothing.
        if (from <= end) collect(from, inclusive, std::min(to, end), 0);
    } else {
        // Goes through each round the step touches. With length 1, events at 0 and 0.5 and a step
        // from 0.8 to 1.6, round 0 adds nothing, the event at 0 is added for time 1.0, and round 1
        // adds the other at 1.5.
        double cycle = std::floor(from / length);
        bool loInclusive = inclusive;
        float lo = from;
        while (cycle * length <= to) {
            const float offset = static_cast<float>(cycle * length);
            collect(lo, loInclusive, to, offset);
            cycle += 1;
            lo = static_cast<float>(cycle * length);
            // The start of the next round is left out of its collect call because the loop below
            // adds the events at time 0 itself.
            loInclusive = false;
            // An event at time 0 of the next cycle is past the end of this one.
            for (const auto& e : clip->events()) {
                if (e.time <= 0 && lo <= to) due.emplace_back(e.functionName, EventArgument(e));
            }
        }
    }
    // Taken before the first handler runs. After each message a changed epoch, or an animator
    // destroyed or disabled, drops the remaining events and tells Advance not to touch the states
    // further.
    const uint64_t epoch = _epoch;
    for (auto& [name, arg] : due) {
        GameObject* go = gameObject();
        if (!go || IsDestroyed() || !isActiveAndEnabled()) return false;
        go->SendMessage(name, arg);
        if (epoch != _epoch || IsDestroyed() || !isActiveAndEnabled()) return false;
    }
    return true;
}

void Animator::Advance(float deltaTime) {
    if (!Controller() || _current.index < 0) return;
    const float step = deltaTime * _speed;
    // Done before moving, so a fade that starts now already gets this step's time.
    TakeTransitions();
    const uint64_t epoch = _epoch;
    const bool inTransition = _inTransition;
    if (!AdvanceState(_current, step * StateSpeed(_current.index))) return;
    if (!inTransition || epoch != _epoch) return;
    if (!AdvanceState(_next, step * StateSpeed(_next.index))) return;
    // The fade follows the animator's speed but not the speeds of its states. The absolute value
    // lets it run out at a negative speed too, although AdvanceState then leaves both times
    // unchanged.
    _transitionElapsed += std::fabs(step);
    if (_transitionElapsed >= _transitionDuration) {
        // The new current state keeps the time it played during the fade, so it goes on without a
        // jump and its start events are not sent again.
        _current = _next;
        _next = {};
        _inTransition = false;
        ++_epoch;
    }
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

}  // namespace Engine

#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
// By name for templates and Lua; this file is linked whenever an animator is used.
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<Animator, Behaviour>("Engine.Animator")
        .Property("speed", &Animator::speed, &Animator::set_speed)
        .Property("runtimeAnimatorController", &Animator::runtimeAnimatorController,
                  &Animator::set_runtimeAnimatorController);
    return true;
}();
}  // namespace
}  // namespace Engine
