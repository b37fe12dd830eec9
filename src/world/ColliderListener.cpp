/*
 * Passes trigger enter and exit messages from the engine to whichever callbacks are set, both
 * through Relay. Awake clears the callbacks, so they have to be assigned after it has run.
 */
#include "world/ColliderListener.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv::B3::Base {

void ColliderListener::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ColliderListener, Engine::Behaviour>("Kiv.B3.Base.ColliderListener")
            .Message("OnTriggerEnter", &ColliderListener::OnTriggerEnter)
            .Message("OnTriggerExit", &ColliderListener::OnTriggerExit)
            .Message("OnTriggerStay", &ColliderListener::OnTriggerStay);
        return true;
    }();
    (void)done;
}

void ColliderListener::OnTriggerEnter(std::shared_ptr<Engine::Collider> other) {
    Relay(_onTriggerEnterListener, other);
}

void ColliderListener::OnTriggerExit(std::shared_ptr<Engine::Collider> other) {
    Relay(_onTriggerExitListener, other);
}

void ColliderListener::Relay(const Util::VoidDelegateXArgs& fn,
                             const std::shared_ptr<Engine::Collider>& c) {
    // An event with no callback or no collider is dropped.
    if (!fn || !c) return;
    auto copy = fn;
    copy({Engine::Value(std::static_pointer_cast<Engine::Object>(c))});
}

// Runs at both ends of the component's life; on destroy it lets go of whatever the callbacks had
// captured.
void ColliderListener::Clear() {
    _onTriggerEnterListener = nullptr;
    _onTriggerExitListener = nullptr;
    _onTriggerStayListener = nullptr;
}

}  // namespace Kiv::B3::Base
