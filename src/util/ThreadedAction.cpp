#include "util/ThreadedAction.h"

namespace Kiv {

namespace {
Engine::Routine WaitFor(Engine::WaitUntil done) {
    co_await done;
}
}  // namespace

Engine::Routine ThreadedAction::WaitForComplete() const {
    // The wait holds the action's shared state, not this object.
    return WaitFor(_wait.Until());
}

}  // namespace Kiv
