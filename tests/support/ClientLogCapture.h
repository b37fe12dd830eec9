#pragma once
// Captures the client's log (Kiv::Debugger) in a sink of its own, for asserts on what was logged.
#include <string>
#include <vector>

#include "util/Debugger.h"

namespace KivTest {

struct ClientLogCapture : Kiv::IDebugger {
    std::vector<Kiv::LogEventArgs> events;
    void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
    int Count(Kiv::LogLevel level, const std::string& text) const {
        int n = 0;
        for (const auto& e : events) n += e.Level == level && e.Message == text;
        return n;
    }
    // The messages logged at the level, in order.
    std::vector<std::string> Messages(Kiv::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.Level == level) out.push_back(e.Message);
        return out;
    }
};

}  // namespace KivTest
