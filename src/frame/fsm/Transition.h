#pragma once
// One guarded edge of the state machine, and the guard type.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace Creator::FSM {

class Machine;

// A guard with an identity, so that adding the same guard twice can be detected: two guards are
// equal when they are the same function bound to the same object (a plain function, a member
// function with its object, or a script function), or copies of one guard. Two guards made from
// separate lambdas are different even when their code is the same.
class Predicate {
public:
    using Function = std::function<bool(Machine&)>;

    Predicate() = default;  // no guard: the transition never passes
    Predicate(std::nullptr_t) {}
    Predicate(bool (*fn)(Machine&));
    // A lambda without captures is its function; any other callable has no identity of its own,
    // so each Predicate made from one is distinct.
    template <class F>
    requires(std::is_invocable_r_v<bool, F, Machine&> &&
             !std::is_same_v<std::decay_t<F>, Predicate> &&
             !std::is_same_v<std::decay_t<F>, bool (*)(Machine&)>) Predicate(F fn) {
        if constexpr (std::is_convertible_v<F, bool (*)(Machine&)>) {
            *this = Predicate(static_cast<bool (*)(Machine&)>(fn));
        } else {
            *this = Predicate(Function(std::move(fn)), nullptr, nullptr, NextSerial());
        }
    }

    // `object`'s member function as the guard; equal to every other binding of the same pair.
    template <class C>
    static Predicate Bind(C* object, bool (C::*method)(Machine&)) {
        Predicate p([object, method](Machine& m) { return (object->*method)(m); }, object, nullptr,
                    0);
        static_assert(sizeof(method) <= sizeof(p._code));
        std::memcpy(p._code.data(), &method, sizeof(method));
        return p;
    }
    // A guard whose identity is given by the caller (a script function: its state and function).
    static Predicate WithIdentity(Function fn, const void* target, const void* code) {
        return Predicate(std::move(fn), target, code, 0);
    }

    explicit operator bool() const { return bool(_fn); }
    bool operator()(Machine& m) const { return _fn(m); }
    bool operator==(const Predicate& other) const;

private:
    Predicate(Function fn, const void* target, const void* code, uint64_t serial);
    static uint64_t NextSerial();

    Function _fn;
    const void* _target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> _code{};
    uint64_t _serial = 0;
};

class Transition {
public:
    Transition(int targetState, Predicate predicate)
        : _targetState(targetState), _predicate(std::move(predicate)) {}

    int TargetState() const { return _targetState; }
    const Predicate& predicate() const { return _predicate; }

    // False without a guard, else the guard's answer for `controler`.
    bool Check(Machine& controler) const { return _predicate ? _predicate(controler) : false; }

private:
    const int _targetState;
    const Predicate _predicate;
};

}  // namespace Creator::FSM
