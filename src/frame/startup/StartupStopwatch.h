#pragma once
// The stopwatch the start-up keeps on its blackboard ("Stopwatch") from StateInitGame to
// StateInitGameFinished.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace Kiv {

class StartupStopwatch : public Engine::Object {
public:
    StartupStopwatch() : Engine::Object("Stopwatch") {}
    std::string TypeName() const override { return "Kiv.StartupStopwatch"; }

    static std::shared_ptr<StartupStopwatch> StartNew();
    void Stop();
    int64_t ElapsedMilliseconds() const;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _start = Clock::now();
    Clock::time_point _stop{};
    bool _running = false;
};

}  // namespace Kiv
