/*
 * Measures a span on the steady clock, which changes of the system time don't affect, reading up
 * to now while running and up to the stored end after Stop.
 */
#include "frame/startup/StartupStopwatch.h"

namespace Kiv {

std::shared_ptr<StartupStopwatch> StartupStopwatch::StartNew() {
    auto w = std::make_shared<StartupStopwatch>();
    w->_start = Clock::now();
    w->_running = true;
    return w;
}

void StartupStopwatch::Stop() {
    // A second Stop keeps the first end time.
    if (!_running) return;
    _stop = Clock::now();
    _running = false;
}

int64_t StartupStopwatch::ElapsedMilliseconds() const {
    const auto end = _running ? Clock::now() : _stop;
    return std::chrono::duration_cast<std::chrono::milliseconds>(end - _start).count();
}

}  // namespace Kiv
