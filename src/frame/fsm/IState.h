#pragma once
// The state interfaces of the generic state machine. A state implements IState plus any subset of
// the three callbacks; the machine always passes itself as `controler`.
#include <string>

namespace Creator::FSM {

class Machine;

class IState {
public:
    IState();
    virtual ~IState() = default;
    IState(const IState&) = delete;
    IState& operator=(const IState&) = delete;

    // The state's key: unique in the process, never 0, fixed for the object's life.
    int GetHashCode() const { return _hashCode; }

private:
    int _hashCode;
};

class IEnterState : public virtual IState {
public:
    virtual void Enter(Machine* controler) = 0;
};

class IUpdateState : public virtual IState {
public:
    virtual void Update(Machine* controler) = 0;
};

class IExitState : public virtual IState {
public:
    virtual void Exit(Machine* controler) = 0;
};

// A state with no callbacks.
class AnyState : public virtual IState {};

// The short type name of a state object ("StateInitFps"), as the machine's trace shows it.
std::string ShortTypeName(const IState& state);

}  // namespace Creator::FSM
