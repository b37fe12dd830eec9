/*
 * Drives started routines through a list of shared states. Launch takes over the coroutine handle,
 * lists the state and runs the first step through Resume; after that RunPhase asks Ready about
 * each listed state and resumes those whose wait is over. Every ending goes through Finish, which
 * destroys the coroutine frame, releases the host's count and resumes waiters at once. Finished
 * states stay in the list until Compact or StopEverything erases them, so a pass can keep using
 * indices.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"

namespace Engine {

RoutineScheduler* RoutineScheduler::Current() {
    return &Runtime::Current().routines();
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

// The state owns the handle from here on, and the promise gets only a raw pointer back to it. The
// state is listed before the first step because StartNested and AwaitStarted look up the parent's
// shared_ptr in _active. The host's routine count raised here is lowered in Finish.
std::shared_ptr<RoutineState> RoutineScheduler::Launch(Routine routine, Component* host) {
    auto handle = routine.Release();
    if (!handle) return nullptr;
    auto state = std::make_shared<RoutineState>();
    state->handle = handle;
    state->scheduler = this;
    state->host = host;
    state->hostless = host == nullptr;
    handle.promise().state = state.get();
    if (host) ++host->_routines;
    _active.push_back(state);
    Resume(state);
    return state;
}

Coroutine RoutineScheduler::Start(Routine routine, Component* host) {
    return Coroutine(Launch(std::move(routine), host));
}

// Returns false when the parent must suspend. That includes a parent stopped by its own child: it
// suspends, and the Resume call still on the stack then sees stopRequested and finishes it.
bool RoutineScheduler::StartNested(RoutineState& parent, Routine nested) {
    auto child = Launch(std::move(nested), parent.host);
    if (parent.stopRequested) return false;  // stopped from inside the child: suspend and end
    if (!child || child->done) return true;
    std::shared_ptr<RoutineState> self;
    for (auto& s : _active) {
        if (s.get() == &parent) self = s;
    }
    parent.awaited = child;
    child->waiters.push_back(self);
    return false;
}

bool RoutineScheduler::AwaitStarted(RoutineState& parent,
                                    const std::shared_ptr<RoutineState>& started) {
    // Waiting on oneself counts as already over, since such a wait could never end.
    if (!started || started->done || started.get() == &parent) return true;
    std::shared_ptr<RoutineState> self;
    for (auto& s : _active) {
        if (s.get() == &parent) self = s;
    }
    parent.awaited = started;
    started->waiters.push_back(self);
    return false;
}

// Turns the relative duration in until into a deadline: 1.5 seconds awaited at frameTime 10 gives
// 11.5. Realtime waits use the realtime clock instead.
void RoutineScheduler::BeginWait(RoutineState& state) {
    state.waitFrame = _runtime.frameCount();
    if (state.wait == WaitKind::Seconds) state.until += _runtime.frameTime();
    if (state.wait == WaitKind::Realtime) state.until += _runtime.realtimeSinceStartup();
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->done || state->running) return;
    if (state->stopRequested) {
        Finish(state, false);
        return;
    }
    // The old wait is cleared before resuming because the routine's next co_await writes its new
    // wait into the same fields.
    state->wait = WaitKind::None;
    state->predicate = nullptr;
    state->operation = nullptr;
    state->awaited = nullptr;
    // While this flag is set, stop calls only mark the routine. Destroying a coroutine frame that
    // is still executing would be undefined behaviour, so the stop is carried out below, once
    // control is back.
    state->running = true;
    state->handle.resume();
    state->running = false;
    auto& promise = state->handle.promise();
    if (promise.error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        promise.error = nullptr;
        state->failed = true;
        std::string where = state->host ? state->host->TypeName() + ".routine" : "routine";
        Debug::LogException(what, where);
        Finish(state, true);
        return;
    }
    if (state->stopRequested) {
        Finish(state, false);
    } else if (state->handle.done()) {
        Finish(state, true);
    }
}

// Setting done first makes nested calls return early, as destroying the frame runs destructors of
// the routine's locals, which may call back in. The waiter list is moved out before the loop
// because resumed waiters run arbitrary code.
void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state, bool resumeWaiters) {
    if (state->done) return;
    state->done = true;
    if (state->handle) {
        state->handle.destroy();
        state->handle = {};
    }
    if (state->host) {
        --state->host->_routines;
        state->host = nullptr;
    }
    state->predicate = nullptr;
    state->operation = nullptr;
    state->awaited = nullptr;
    auto waiters = std::move(state->waiters);
    state->waiters.clear();
    for (auto& w : waiters) {
        auto waiter = w.lock();
        if (!waiter || waiter->done || waiter->stopRequested) continue;
        if (waiter->wait != WaitKind::Routine) continue;
        // A stopped routine releases whoever waited on it as if it had ended.
        Resume(waiter);
    }
    (void)resumeWaiters;
}

// Only marks; the caller does the finishing. The mark spreads to an awaited routine when this one
// is among its waiters and both have the same host.
void RoutineScheduler::RequestStop(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->done) return;
    state->stopRequested = true;
    // The nested routine it waits on goes with it.
    if (state->awaited && state->wait == WaitKind::Routine) {
        auto child = state->awaited;
        bool ownChild = false;
        for (auto& w : child->waiters) ownChild = ownChild || w.lock() == state;
        if (ownChild && child->host == state->host) RequestStop(child);
    }
}

void RoutineScheduler::Stop(const Coroutine& routine) {
    auto state = routine.state();
    if (!state || state->done) return;
    RequestStop(state);
    // Iterates over a copy, since Finish can resume waiters that start new routines and so grow
    // _active.
    auto active = _active;
    for (auto& s : active) {
        if (s->stopRequested && !s->done && !s->running) Finish(s, false);
    }
}

void RoutineScheduler::StopAll(Component* host) {
    if (!host) return;
    // All of the host's routines are marked before any is finished. Otherwise finishing a child
    // would resume its parent, which is about to be stopped too.
    for (auto& s : _active) {
        if (!s->done && s->host == host) s->stopRequested = true;
    }
    auto active = _active;
    for (auto& s : active) {
        if (s->stopRequested && !s->done && !s->running) Finish(s, false);
    }
}

void RoutineScheduler::StopEverything() {
    for (auto& s : _active) s->stopRequested = true;
    auto active = _active;
    for (auto& s : active) {
        if (!s->done && !s->running) Finish(s, false);
    }
    std::erase_if(_active, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

bool RoutineScheduler::Ready(RoutineState& s, WaitKind phase) {
    // A wait begun in frame 7 can end in frame 8 at the earliest, even with zero seconds or a
    // condition that already holds. EndOfFrame and FixedUpdate ignore this and can end within the
    // same frame.
    const bool later = _runtime.frameCount() > s.waitFrame;
    switch (s.wait) {
        case WaitKind::NextFrame:
            return phase == WaitKind::NextFrame && later;
        case WaitKind::Seconds:
            return phase == WaitKind::NextFrame && later && _runtime.frameTime() + 1e-9 >= s.until;
        case WaitKind::Realtime:
            return phase == WaitKind::NextFrame && later &&
                   _runtime.realtimeSinceStartup() >= s.until;
        case WaitKind::Until:
            return phase == WaitKind::NextFrame && later && s.predicate && s.predicate();
        case WaitKind::While:
            return phase == WaitKind::NextFrame && later && (!s.predicate || !s.predicate());
        case WaitKind::Operation:
            return phase == WaitKind::NextFrame && later && (!s.operation || s.operation->isDone());
        case WaitKind::EndOfFrame:
            return phase == WaitKind::EndOfFrame;
        case WaitKind::FixedUpdate:
            return phase == WaitKind::FixedUpdate;
        default:
            return false;
    }
}

void RoutineScheduler::RunPhase(WaitKind phase) {
    // The count is fixed up front, so routines started during the pass are not visited in it. The
    // second bound covers a list shortened by StopEverything.
    const size_t n = _active.size();
    for (size_t i = 0; i < n && i < _active.size(); ++i) {
        auto s = _active[i];
        if (s->done || s->running || s->stopRequested || s->paused) continue;
        bool ready = false;
        try {
            ready = Ready(*s, phase);
        } catch (const std::exception& e) {
            Debug::LogException(e.what(), s->host ? s->host->TypeName() + ".routine" : "routine");
            // A predicate that throws ends its routine, just as an exception in the body does.
            Finish(s, true);
            continue;
        }
        if (ready) Resume(s);
    }
}

void RoutineScheduler::Compact() {
    std::erase_if(_active, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

// Finished entries may still be listed until Compact, so the list size would be too high.
size_t RoutineScheduler::activeCount() const {
    return static_cast<size_t>(
        std::count_if(_active.begin(), _active.end(), [](const auto& s) { return !s->done; }));
}

}  // namespace Engine
