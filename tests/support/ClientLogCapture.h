#pragma once
// Captures the client's log (Kiv::Debugger) in a sink of its own, for asserts on what was logged;
// messages may arrive on any thread.
#include <mutex>
#include <string>
#include <vector>

#include "util/Debugger.h"

namespace KivTest {

struct ClientLogCapture : Kiv::IDebugger {
    // Read directly only while no other thread logs; the methods below lock.
    std::vector<Kiv::LogEventArgs> events;

    void Message(const Kiv::LogEventArgs& e) override {
        std::lock_guard lock(_mutex);
        events.push_back(e);
    }
    // Messages that are exactly the text, at exactly the level.
    int Count(Kiv::LogLevel level, const std::string& text) const {
        return CountIf(
            [&](const Kiv::LogEventArgs& e) { return e.Level == level && e.Message == text; });
    }
    // Messages that contain the text, at a level sharing a bit with `level`.
    int CountContaining(const std::string& text, Kiv::LogLevel level = Kiv::LogLevel::All) const {
        return CountIf([&](const Kiv::LogEventArgs& e) {
            return e.Message.find(text) != std::string::npos && Kiv::HasCommonBits(e.Level, level);
        });
    }
    // The messages logged at the level, in order.
    std::vector<std::string> Messages(Kiv::LogLevel level) const {
        std::lock_guard lock(_mutex);
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.Level == level) out.push_back(e.Message);
        return out;
    }

private:
    template <class P>
    int CountIf(P match) const {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (const auto& e : events) n += match(e);
        return n;
    }

    mutable std::mutex _mutex;
};

}  // namespace KivTest
