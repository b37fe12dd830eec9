#pragma once
// Relays the trigger events of its object's volume: enter and exit reach the callbacks with a
// one-element array holding the other collider. The stay callback is only for the kinds that
// relay stays; effects overwrite all three when they take a listener.
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "util/Util.h"

namespace Kiv::B3::Base {

class ColliderListener : public Engine::Behaviour {
public:
    static void RegisterTypes();

    Util::VoidDelegateXArgs _onTriggerEnterListener;
    Util::VoidDelegateXArgs _onTriggerExitListener;
    Util::VoidDelegateXArgs _onTriggerStayListener;

    // The engine's trigger messages.
    virtual void OnTriggerEnter(std::shared_ptr<Engine::Collider> other);
    virtual void OnTriggerExit(std::shared_ptr<Engine::Collider> other);
    virtual void OnTriggerStay(std::shared_ptr<Engine::Collider>) {}

protected:
    void Awake() override { Clear(); }
    void OnDestroy() override { Clear(); }
    // A copy runs, so that a callback may replace or clear itself.
    static void Relay(const Util::VoidDelegateXArgs& fn,
                      const std::shared_ptr<Engine::Collider>& c);

private:
    void Clear();
};

}  // namespace Kiv::B3::Base
