/*
 * Collects engine log messages in memory through a handler that stays registered for the object's
 * lifetime. The handler appends type and text to one list, which the query and clear methods then
 * work on. One mutex guards that list, so a test can read it while another thread logs.
 */
#include "support/LuaLogCapture.h"

namespace KivTest {

LuaLogCapture::LuaLogCapture() {
    _echo = Engine::Debug::ConsoleEcho();
    Engine::Debug::SetConsoleEcho(false);
    _handler = Engine::Debug::AddHandler(
        [this](Engine::LogType type, const std::string& m, const std::string&) {
            std::lock_guard<std::mutex> lock(_mutex);
            _entries.push_back({type, m});
        });
}

LuaLogCapture::~LuaLogCapture() {
    // The handler writes through this, so it is removed before the list and the mutex are
    // destroyed.
    Engine::Debug::RemoveHandler(_handler);
    Engine::Debug::SetConsoleEcho(_echo);
}

std::vector<LuaLogCapture::Entry> LuaLogCapture::entries() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Returns a copy, so the caller can walk it without holding the lock.
    return _entries;
}

int LuaLogCapture::Count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(_mutex);
    int n = 0;
    for (const auto& e : _entries)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

int LuaLogCapture::Count(Engine::LogType type, const std::string& text) const {
    std::lock_guard<std::mutex> lock(_mutex);
    int n = 0;
    for (const auto& e : _entries)
        if (e.type == type && e.message.find(text) != std::string::npos) ++n;
    return n;
}

void LuaLogCapture::Clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.clear();
}

}  // namespace KivTest
