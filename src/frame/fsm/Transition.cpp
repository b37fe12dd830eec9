/*
 * Gives guards their identity and compares it: function bytes, target and a serial from one
 * process-wide counter.
 */
#include "frame/fsm/Transition.h"

#include <atomic>

namespace Creator::FSM {

namespace {
// Starts at 1, because serial 0 marks guards identified by target and code alone.
std::atomic<uint64_t> g_serial{1};
}

Predicate::Predicate(bool (*fn)(Machine&)) {
    if (!fn) return;
    _fn = fn;
    std::memcpy(_code.data(), &fn, sizeof(fn));
}

Predicate::Predicate(Function fn, const void* target, const void* code, uint64_t serial)
    : _fn(std::move(fn)), _target(target), _serial(serial) {
    std::memcpy(_code.data(), &code, sizeof(code));
}

uint64_t Predicate::NextSerial() {
    return g_serial.fetch_add(1, std::memory_order_relaxed);
}

bool Predicate::operator==(const Predicate& other) const {
    // Two empty guards are equal; an empty and a set one never are.
    if (!_fn || !other._fn) return !_fn && !other._fn;
    return _target == other._target && _code == other._code && _serial == other._serial;
}

}  // namespace Creator::FSM
