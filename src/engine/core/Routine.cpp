/*
 * Turns each co_await in a routine into a wait recorded on its RoutineState. An await_transform
 * overload writes the wait kind and its data, the returned Awaiter suspends the coroutine, and
 * BeginWait then stamps when the wait began. The scheduler later reads that state to decide when
 * to resume. An Awaiter built with ready set to true skips the suspension altogether.
 */
#include "engine/core/Routine.h"

#include "engine/core/RoutineScheduler.h"

namespace Engine {

bool Coroutine::isDone() const {
    return !_state || _state->done;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = std::exchange(o._h, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_h) _h.destroy();
}

// Runs after await_transform has filled in the state, so BeginWait sees the final kind and
// duration. Returning true keeps the coroutine suspended and hands control back to whoever resumed
// it.
bool Routine::Awaiter::await_suspend(std::coroutine_handle<>) noexcept {
    if (promise.state) promise.state->scheduler->BeginWait(*promise.state);
    return true;
}

namespace {
Routine::Awaiter Wait(Routine::promise_type& p, WaitKind kind) {
    if (p.state) p.state->wait = kind;
    return {p};
}
}  // namespace

Routine::Awaiter Routine::promise_type::await_transform(NextFrame) {
    return Wait(*this, WaitKind::NextFrame);
}

Routine::Awaiter Routine::promise_type::await_transform(EndOfFrame) {
    return Wait(*this, WaitKind::EndOfFrame);
}

Routine::Awaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
    return Wait(*this, WaitKind::FixedUpdate);
}

Routine::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    auto a = Wait(*this, WaitKind::Seconds);
    if (state) state->until = w.seconds;  // made absolute in BeginWait
    return a;
}

Routine::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    auto a = Wait(*this, WaitKind::Realtime);
    if (state) state->until = w.seconds;
    return a;
}

Routine::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    auto a = Wait(*this, WaitKind::Until);
    if (state) state->predicate = std::move(w.predicate);
    return a;
}

Routine::Awaiter Routine::promise_type::await_transform(WaitWhile w) {
    auto a = Wait(*this, WaitKind::While);
    if (state) state->predicate = std::move(w.predicate);
    return a;
}

Routine::Awaiter Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    // A null or finished operation costs no frame: the routine goes straight on.
    if (!op || op->isDone()) return {*this, true};
    auto a = Wait(*this, WaitKind::Operation);
    if (state) state->operation = std::move(op);
    return a;
}

Routine::Awaiter Routine::promise_type::await_transform(Routine nested) {
    if (!state || !nested) return {*this, true};
    // The child's first step runs inside this call. If the child ends there, the parent continues
    // without suspending; otherwise the child's waiter list wakes it later.
    bool goOn = state->scheduler->StartNested(*state, std::move(nested));
    if (goOn) return {*this, true};
    state->wait = WaitKind::Routine;
    return {*this};
}

Routine::Awaiter Routine::promise_type::await_transform(const Coroutine& started) {
    if (!state || started.isDone()) return {*this, true};
    if (state->scheduler->AwaitStarted(*state, started.state())) return {*this, true};
    state->wait = WaitKind::Routine;
    return {*this};
}

}  // namespace Engine
