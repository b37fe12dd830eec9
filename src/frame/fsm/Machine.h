#pragma once
// A small generic state machine: typed named parameters, named triggers, states keyed by their
// hash code, ordered guarded transitions per state and a blackboard. One tick moves at most one
// state, and every change of state clears the triggers. A machine can itself be a state.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "frame/fsm/Blackboard.h"
#include "frame/fsm/IState.h"
#include "frame/fsm/StateNotFoundException.h"
#include "frame/fsm/Transition.h"

namespace Creator::FSM {

class Machine : public Engine::Object, public IEnterState, public IUpdateState, public IExitState {
public:
    Machine();
    std::string TypeName() const override { return "Creator.FSM.Machine"; }

    virtual bool CheckBit64() { return false; }
    virtual void SetProcess(const std::string& process) {}
    void Enter(Machine* controler) override {}
    // The tick: the current state's Update, then its transitions in the order they were added;
    // the first that passes (with a registered target) changes the state. Exceptions are logged
    // and raised again.
    void Update(Machine* controler) override;
    void Exit(Machine* controler) override {}

    void SetBool(const std::string& name, bool value) { Store(params_bool, name, value); }
    void SetInteger(const std::string& name, int value) { Store(params_int, name, value); }
    void SetFloat(const std::string& name, float value) { Store(params_float, name, value); }
    void SetString(const std::string& name, std::string value) {
        Store(params_string, name, std::move(value));
    }
    bool GetBool(std::string_view name, bool defaultValue) const {
        return Read(params_bool, name, defaultValue);
    }
    int GetInteger(std::string_view name, int defaultValue) const {
        return Read(params_int, name, defaultValue);
    }
    float GetFloat(std::string_view name, float defaultValue) const {
        return Read(params_float, name, defaultValue);
    }
    std::string GetString(std::string_view name, const std::string& defaultValue) const {
        return Read(params_string, name, defaultValue);
    }
    void SetTrigger(const std::string& name) { Store(params_trigger, name, true); }
    bool GetTrigger(std::string_view name) const { return Read(params_trigger, name, false); }

    // Registers one T (once per exact type) and returns its key; never enters it.
    template <class T>
    int AddState() {
        if (int existing = GetState<T>()) return existing;
        auto state = std::make_shared<T>();
        int key = state->GetHashCode();
        states.emplace(key, std::move(state));
        return key;
    }
    // The key of the registered state of exactly type T, or 0.
    template <class T>
    int GetState() const {
        for (const auto& [key, state] : states)
            if (typeid(*state) == typeid(T)) return key;
        return 0;
    }
    // Drops the state without exiting it; transitions from and to it stay.
    Machine& RemoveState(int hashCode);
    template <class T>
    Machine& RemoveState() {
        if (int key = GetState<T>()) RemoveState(key);
        return *this;
    }

    // Enters the registered state now (no catch: its Exit/Enter errors reach the caller).
    Machine& SetEntryPoint(int hashCode);
    // The key of the current state; throws when there is none.
    int GetEntryPoint() const;

    // Appends a transition unless the origin already holds one with the same target and an equal
    // guard. Neither key needs to be registered yet.
    Machine& AddTransition(int originState, int targetState, Predicate predicate);
    Machine& AddTransition(const IState& originState, const IState& targetState,
                           Predicate predicate) {
        return AddTransition(originState.GetHashCode(), targetState.GetHashCode(),
                             std::move(predicate));
    }

    const std::shared_ptr<IState>& CurState() const { return curState; }
    const std::shared_ptr<IState>& LastState() const { return lastState; }
    Blackboard& blackboard() const { return *_blackboard; }
    const std::shared_ptr<Blackboard>& BlackboardPtr() const { return _blackboard; }
    // The registered state under the key, or null.
    std::shared_ptr<IState> FindState(int hashCode) const;
    // The transitions leaving a state, in evaluation order.
    std::vector<std::shared_ptr<const Transition>> TransitionsOf(int originState) const;

protected:
    // Every known trigger becomes false; the names stay known.
    void ResetTrigger();

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using ParamMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

    ParamMap<int> params_int;
    ParamMap<float> params_float;
    ParamMap<bool> params_bool;
    ParamMap<std::string> params_string;
    ParamMap<bool> params_trigger;
    std::map<int, std::shared_ptr<IState>> states;
    // Shared so a guard that adds transitions while the list is walked cannot pull one away.
    std::unordered_map<int, std::vector<std::shared_ptr<const Transition>>> transitionsLookup;

private:
    template <class V>
    static void Store(ParamMap<V>& map, const std::string& name, V value) {
        auto it = map.find(std::string_view(name));
        if (it != map.end())
            it->second = std::move(value);
        else
            map.emplace(name, std::move(value));
    }
    template <class V>
    static V Read(const ParamMap<V>& map, std::string_view name, const V& defaultValue) {
        auto it = map.find(name);
        return it == map.end() ? defaultValue : it->second;
    }

    void ChangeState(const std::shared_ptr<IState>& next);

    std::shared_ptr<Blackboard> _blackboard;
    std::shared_ptr<IState> curState;
    std::shared_ptr<IState> lastState;
};

}  // namespace Creator::FSM
