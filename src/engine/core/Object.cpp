/*
 * Gives each engine object its instance id from one atomic process-wide counter, starting at 1.
 */
#include "engine/core/Object.h"

namespace Engine {

namespace {
std::atomic<int64_t> g_nextInstanceId{1};
}

Object::Object() : _instanceId(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Object::Object(std::string name) : Object() {
    _name = std::move(name);
}

Object::~Object() = default;

}  // namespace Engine
