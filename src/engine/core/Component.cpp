/*
 * Gives components shortcuts to their owner and to the runtime's routine scheduler. The owner
 * pointer becomes null on destruction, so calls that go through it check it first and answer null,
 * empty or false, or do nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const std::string kEmpty;
}

Component::Component() = default;

Component::~Component() = default;

Transform* Component::transform() const {
    return _gameObject ? _gameObject->transform() : nullptr;
}

const std::string& Component::tag() const {
    // Returns a reference, so the ownerless case needs a string that outlives the call.
    return _gameObject ? _gameObject->tag() : kEmpty;
}

bool Component::CompareTag(std::string_view tag) const {
    return _gameObject && _gameObject->CompareTag(tag);
}

std::string Component::TypeName() const {
    // typeid of the object itself yields its most derived type, so a subclass gets its own
    // registered name without overriding this.
    return TypeRegistry::Get().InfoOf(typeid(*this)).fullName;
}

Coroutine Component::StartCoroutine(Routine routine) {
    // The owner is tested before its active state, and the message copes with a null owner too.
    // The caller gets an empty Coroutine, and the routine never takes its first step.
    if (IsDestroyed() || !_gameObject || !_gameObject->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        (_gameObject ? _gameObject->name() : std::string("(destroyed)")) +
                        "' is inactive!");
        return {};
    }
    return Runtime::Current().routines().Start(std::move(routine), this);
}

void Component::StopCoroutine(const Coroutine& routine) {
    Runtime::Current().routines().Stop(routine);
}

void Component::StopAllCoroutines() {
    // The count of hosted routines spares the scheduler a scan when there are none.
    if (_routines > 0) Runtime::Current().routines().StopAll(this);
}

void Component::SendMessage(const std::string& method, const Value& arg,
                            SendMessageOptions options) {
    // Without an owner the message is dropped silently, even with RequireReceiver.
    if (_gameObject) _gameObject->SendMessage(method, arg, options);
}

void Component::BroadcastMessage(const std::string& method, const Value& arg,
                                 SendMessageOptions options) {
    if (_gameObject) _gameObject->BroadcastMessage(method, arg, options);
}

}  // namespace Engine
