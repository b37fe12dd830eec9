#pragma once
// Routines: work that spans frames, written as C++20 coroutines returning Routine and started on
// a host component with Component::StartCoroutine (or Runtime::StartRoutine without a host).
//
//   Routine Loader::Run() {
//       co_await NextFrame{};               // the next frame, after Update
//       co_await WaitForSeconds{1.5f};      // scaled game time
//       co_await WaitForSecondsRealtime{1}; // real time
//       co_await EndOfFrame{};              // after LateUpdate of this frame
//       co_await WaitUntil{[&] { return ready; }};
//       co_await op;                        // a shared AsyncOperation, or any request with
//       isDone() co_await Child();                   // a nested routine; its first step runs at
//       once
//   }
//
// The first step runs inside StartCoroutine. A routine that throws is logged and ends; one whose
// host is destroyed or deactivated ends silently (its locals are destroyed).
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace Engine {

class Component;
class RoutineScheduler;
struct RoutineState;

struct NextFrame {};
struct EndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForSecondsRealtime {
    float seconds = 0;
};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

enum class WaitKind {
    None,
    NextFrame,
    EndOfFrame,
    FixedUpdate,
    Seconds,
    Realtime,
    Until,
    While,
    Operation,
    Routine
};

// A handle to a started routine: stop it, ask whether it ended, or co_await it from another.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineState> state) : _state(std::move(state)) {}
    // True when it finished, failed or was stopped (and for an empty handle).
    bool isDone() const;
    explicit operator bool() const { return _state != nullptr; }
    const std::shared_ptr<RoutineState>& state() const { return _state; }

private:
    std::shared_ptr<RoutineState> _state;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Awaiter {
        promise_type& promise;
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        bool await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        Awaiter await_transform(NextFrame);
        Awaiter await_transform(EndOfFrame);
        Awaiter await_transform(WaitForFixedUpdate);
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(WaitUntil w);
        Awaiter await_transform(WaitWhile w);
        Awaiter await_transform(std::shared_ptr<AsyncOperation> op);
        template <class Op>
        requires std::is_base_of_v<AsyncOperation, Op> Awaiter
        await_transform(const std::shared_ptr<Op>& op) {
            return await_transform(std::static_pointer_cast<AsyncOperation>(op));
        }
        // Any other shared request with a bool isDone() (bundle and asset requests, ...).
        template <class Op>
        requires(!std::is_base_of_v<AsyncOperation, Op> && requires(Op & op) {
            static_cast<bool>(op.isDone());
        }) Awaiter await_transform(std::shared_ptr<Op> op) {
            if (!op || op->isDone()) return {*this, true};
            return await_transform(WaitUntil{[op] { return static_cast<bool>(op->isDone()); }});
        }
        Awaiter await_transform(Routine nested);
        Awaiter await_transform(const Coroutine& started);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(_h, {}); }
    explicit operator bool() const { return static_cast<bool>(_h); }

private:
    explicit Routine(Handle h) : _h(h) {}
    Handle _h;
};

// Shared state of one started routine (scheduler, handles and waiters see it).
struct RoutineState {
    Routine::Handle handle;
    RoutineScheduler* scheduler = nullptr;
    Component* host = nullptr;
    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;
    double until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
    std::shared_ptr<RoutineState> awaited;  // the nested routine or started handle we wait on
    std::vector<std::weak_ptr<RoutineState>> waiters;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    bool hostless = false;
    bool paused = false;  // skipped by the scheduler until cleared (pausable tasks)
    bool failed = false;  // ended by an exception
};

}  // namespace Engine
