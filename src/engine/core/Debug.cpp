/*
 * Sends each log message to the console, if echo is on, and then to the registered handlers on the
 * calling thread. The Log functions only pick a type and pass through Write. Handlers live in an
 * immutable list that is replaced as a whole on each change, so dispatch needs the lock only long
 * enough to take a reference.
 */
#include "engine/core/Debug.h"

#include "engine/core/AssertionException.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {

namespace {
struct HandlerEntry {
    int id;
    Debug::Handler handler;
};
// Guards g_handlers and g_nextId. Console output has its own lock, so a slow terminal does not
// hold up handler changes.
std::mutex g_mutex;
// Copy-on-write list so messages are dispatched on a snapshot without holding the lock.
std::shared_ptr<const std::vector<HandlerEntry>> g_handlers =
    std::make_shared<const std::vector<HandlerEntry>>();
int g_nextId = 1;
std::atomic<bool> g_echo{true};
std::atomic<bool> g_raiseAssertions{false};
std::mutex g_echoMutex;
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enum; the switch returns for each named one.
    return "Log";
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    // Owned copies, because a string_view need not end in a null as fprintf requires, and handlers
    // take std::string.
    std::string msg(message), stack(stackTrace);
    // Relaxed order is enough: the flag stands alone and no other data is published through it.
    if (g_echo.load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> lock(g_echoMutex);
        FILE* out = (type == LogType::Log) ? stdout : stderr;
        std::fprintf(out, "%s\n", msg.c_str());
        std::fflush(out);
    }
    std::shared_ptr<const std::vector<HandlerEntry>> snapshot;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The shared pointer keeps this list alive after the lock is released, so a handler may
        // log, add or remove handlers without deadlock. The price is that a handler removed by
        // another thread meanwhile can still receive this message.
        snapshot = g_handlers;
    }
    for (const auto& entry : *snapshot) entry.handler(type, msg, stack);
}

void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}
void Debug::LogAssertion(std::string_view message) {
    Write(LogType::Assert, message);
}
void Debug::LogException(std::string_view message, std::string_view stackTrace) {
    Write(LogType::Exception, message, stackTrace);
}

void Debug::Assert(bool condition, std::string_view message) {
    // A true condition returns before any text is built. With a false one, assertions that raise
    // leave by the exception and skip Write, so handlers hear nothing from here.
    if (condition) return;
    std::string text = message.empty() ? std::string("Assertion failed") : std::string(message);
    // Raised, it is logged where it is caught (the frame or routine that ends with it).
    if (g_raiseAssertions.load(std::memory_order_relaxed)) throw AssertionException(text);
    Write(LogType::Assert, text);
}

void Debug::SetRaiseAssertions(bool on) {
    g_raiseAssertions = on;
}
bool Debug::RaiseAssertions() {
    return g_raiseAssertions;
}

int Debug::AddHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copied, extended and then swapped in, since a Write on another thread may still be walking
    // the old list.
    auto next = std::make_shared<std::vector<HandlerEntry>>(*g_handlers);
    // Removing a handler does not give its id back: after adding 1 and 2 and removing 1, the next
    // id is 3.
    int id = g_nextId++;
    next->push_back({id, std::move(handler)});
    g_handlers = std::move(next);
    return id;
}

// Builds a new list without the id; an unknown id leaves the same handlers in place.
void Debug::RemoveHandler(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto next = std::make_shared<std::vector<HandlerEntry>>();
    for (const auto& e : *g_handlers)
        if (e.id != id) next->push_back(e);
    g_handlers = std::move(next);
}

void Debug::SetConsoleEcho(bool on) {
    g_echo = on;
}
bool Debug::ConsoleEcho() {
    return g_echo;
}

}  // namespace Engine
