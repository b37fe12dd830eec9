/*
 * Switches a component on and off, telling the runtime only about a real change on a component
 * that still has its object.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Runtime.h"

namespace Engine {

void Behaviour::set_enabled(bool value) {
    if (_enabled == value) return;
    // Stored before the runtime is told, so a hook run from that call already sees the new state.
    _enabled = value;
    if (!IsDestroyed() && gameObject()) Runtime::Current().SetEnabled(this, value);
}

bool Behaviour::isActiveAndEnabled() const {
    return _enabled && gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace Engine
