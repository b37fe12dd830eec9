#pragma once
// Captures the engine log so tests can assert on what was logged.
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace KivTest {

// Collects every Engine::Debug message while alive (and silences the console echo).
class LuaLogCapture {
public:
    LuaLogCapture();
    ~LuaLogCapture();
    LuaLogCapture(const LuaLogCapture&) = delete;
    LuaLogCapture& operator=(const LuaLogCapture&) = delete;

    struct Entry {
        Engine::LogType type;
        std::string message;
    };
    std::vector<Entry> entries() const;
    // How many messages contain text (of the given type, or any type).
    int Count(const std::string& text) const;
    int Count(Engine::LogType type, const std::string& text) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
    int _handler = 0;
    bool _echo = true;
};

}  // namespace KivTest
