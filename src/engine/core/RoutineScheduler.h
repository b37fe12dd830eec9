#pragma once
// Runs the routines of one Runtime: starts them, resumes them in the frame phase their wait
// belongs to, stops them with their host.
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace Engine {

class Runtime;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Runtime& runtime) : _runtime(runtime) {}
    ~RoutineScheduler();

    // Runs the first step now. host may be null (a routine that only Stop ends).
    Coroutine Start(Routine routine, Component* host);
    void Stop(const Coroutine& routine);
    void StopAll(Component* host);
    void StopEverything();

    // Resumes the routines whose wait of this kind is over (NextFrame covers the seconds,
    // condition and operation waits, which are checked after Update).
    void RunPhase(WaitKind phase);
    // Drops finished routines from the list (end of frame).
    void Compact();

    size_t activeCount() const;

    // Used by the awaiters.
    void BeginWait(RoutineState& state);
    // Starts a nested routine for a waiting parent; true when the parent may go on at once.
    bool StartNested(RoutineState& parent, Routine nested);
    bool AwaitStarted(RoutineState& parent, const std::shared_ptr<RoutineState>& started);

    static RoutineScheduler* Current();

private:
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state, bool resumeWaiters);
    bool Ready(RoutineState& state, WaitKind phase);
    void RequestStop(const std::shared_ptr<RoutineState>& state);
    std::shared_ptr<RoutineState> Launch(Routine routine, Component* host);

    Runtime& _runtime;
    std::vector<std::shared_ptr<RoutineState>> _active;
};

}  // namespace Engine
