/*
 * Runs one current state at a time. Update first lets that state work, then tries its transitions
 * in the order they were added; the first whose target is registered and whose guard passes goes
 * to ChangeState. SetEntryPoint goes through ChangeState too, so choosing the entry state also
 * runs the Exit and Enter callbacks.
 */
#include "frame/fsm/Machine.h"

#include <stdexcept>

#include "util/Debugger.h"

namespace Creator::FSM {

using Kiv::Debugger;

Machine::Machine() : Engine::Object("Machine"), _blackboard(std::make_shared<Blackboard>()) {}

void Machine::ResetTrigger() {
    for (auto& [name, value] : params_trigger) value = false;
}

// Only the registration goes: a current state stays current, and transitions to the removed one
// remain but are skipped by Update.
Machine& Machine::RemoveState(int hashCode) {
    states.erase(hashCode);
    return *this;
}

std::shared_ptr<IState> Machine::FindState(int hashCode) const {
    auto it = states.find(hashCode);
    return it == states.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<const Transition>> Machine::TransitionsOf(int originState) const {
    auto it = transitionsLookup.find(originState);
    if (it == transitionsLookup.end()) return {};
    return it->second;
}

Machine& Machine::SetEntryPoint(int hashCode) {
    auto state = FindState(hashCode);
    if (!state) throw StateNotFoundException(hashCode);
    ChangeState(state);
    return *this;
}

int Machine::GetEntryPoint() const {
    if (!curState) throw std::logic_error("EntryPoint has not be setted");
    return curState->GetHashCode();
}

// Repeating a target with an equal predicate changes nothing; with a different predicate it
// becomes a further alternative, tried later.
Machine& Machine::AddTransition(int originState, int targetState, Predicate predicate) {
    auto& list = transitionsLookup[originState];
    for (const auto& t : list)
        if (t->TargetState() == targetState && t->predicate() == predicate) return *this;
    list.push_back(std::make_shared<const Transition>(targetState, std::move(predicate)));
    return *this;
}

void Machine::ChangeState(const std::shared_ptr<IState>& next) {
    // Moving to the current state does nothing: no Exit, no Enter, and triggers stay set.
    if (!next || next == curState) return;
    if (auto* exiting = dynamic_cast<IExitState*>(curState.get())) exiting->Exit(this);
    // Triggers are cleared between Exit and Enter, so one set during Exit is lost while one set
    // during Enter survives the change.
    ResetTrigger();
    lastState = curState;
    curState = next;
    Debugger::LogTrace("{0} -> {1}", lastState ? ShortTypeName(*lastState) : std::string("null"),
                       ShortTypeName(*curState));
    if (auto* entering = dynamic_cast<IEnterState*>(curState.get())) entering->Enter(this);
}

void Machine::Update(Machine*) {
    if (!curState) return;
    try {
        std::shared_ptr<IState> current = curState;  // kept alive even if removed meanwhile
        if (auto* updating = dynamic_cast<IUpdateState*>(current.get())) updating->Update(this);
        // curState is read again because the state's own Update may have changed it; the new
        // state's transitions are then the ones tried.
        auto it = transitionsLookup.find(curState->GetHashCode());
        if (it == transitionsLookup.end()) return;
        // Indexes, not iterators: a guard may add transitions to this very list.
        for (size_t i = 0; i < it->second.size(); ++i) {
            std::shared_ptr<const Transition> t = it->second[i];
            auto target = FindState(t->TargetState());
            if (!target) continue;
            if (t->Check(*this)) {
                ChangeState(target);
                return;
            }
        }
    } catch (const std::exception& e) {
        Debugger::LogException(e);
        throw;
    } catch (...) {
        Debugger::LogException("unknown exception in the state machine's tick", "");
        throw;
    }
}

}  // namespace Creator::FSM
