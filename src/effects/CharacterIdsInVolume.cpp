/*
 * Keeps a list of character ids fed by a trigger listener's callbacks. Listen installs callbacks
 * that reach the list only through a weak pointer to State, so they can outlive this object
 * without touching freed memory. Ids and IdsValue copy the list out in entry order, and IntsOf
 * turns such a value back into integers.
 */
#include "effects/CharacterIdsInVolume.h"

#include <algorithm>

#include "effects/Effect.h"
#include "effects/EffectInfoBase.h"

namespace Kiv::B3::Base {

namespace {

Character* CharacterOf(const std::vector<Engine::Value>& args) {
    if (args.empty()) return nullptr;
    auto collider = std::dynamic_pointer_cast<Engine::Collider>(args[0].AsObject());
    return collider ? Effect::GetObjectBaseByGameObject(collider->gameObject()) : nullptr;
}

}  // namespace

// Stay events repeat for a character already inside, so an id that is present is not added again.
// A character with several colliders is therefore listed once; the first exit removes it, and a
// stay event from another collider appends it at the end.
void CharacterIdsInVolume::State::Add(const std::vector<Engine::Value>& args) {
    Character* c = CharacterOf(args);
    if (!c) return;
    const int32_t id = c->GetId();
    if (std::any_of(ids.begin(), ids.end(), [id](const auto& e) { return e.first == id; })) return;
    ids.emplace_back(id, Engine::WeakRef<Character>(c));
}

void CharacterIdsInVolume::State::Remove(const std::vector<Engine::Value>& args) {
    Character* c = CharacterOf(args);
    if (!c) return;
    const int32_t id = c->GetId();
    std::erase_if(ids, [id](const auto& e) { return e.first == id; });
}

void CharacterIdsInVolume::Listen(ColliderListener* listener) {
    // Letting go of the previous listener first also empties the list, so a null listener leaves
    // this object idle with no ids.
    Release();
    if (!listener) return;
    _listener = Engine::WeakRef<ColliderListener>(listener);
    std::weak_ptr<State> state = _state;
    auto add = [state](const std::vector<Engine::Value>& args) {
        if (auto s = state.lock()) s->Add(args);
    };
    listener->_onTriggerEnterListener = add;
    listener->_onTriggerStayListener = add;
    listener->_onTriggerExitListener = [state](const std::vector<Engine::Value>& args) {
        if (auto s = state.lock()) s->Remove(args);
    };
}

void CharacterIdsInVolume::Release() {
    if (ColliderListener* l = _listener.get()) {
        l->_onTriggerEnterListener = nullptr;
        l->_onTriggerExitListener = nullptr;
        l->_onTriggerStayListener = nullptr;
    }
    _listener = nullptr;
    // A fresh State, rather than a cleared one, makes the weak pointers in earlier callbacks
    // expire; a copy still held elsewhere then does nothing.
    _state = std::make_shared<State>();
}

std::vector<int32_t> CharacterIdsInVolume::Ids() const {
    std::vector<int32_t> out;
    out.reserve(_state->ids.size());
    for (const auto& e : _state->ids) out.push_back(e.first);
    return out;
}

}  // namespace Kiv::B3::Base

namespace Kiv::B3::Base {

Engine::Value CharacterIdsInVolume::IdsValue() const {
    Engine::Value::Array out;
    out.reserve(_state->ids.size());
    for (const auto& e : _state->ids) out.emplace_back(e.first);
    return Engine::Value(std::move(out));
}

// An empty array gives an empty vector, which stays distinct from nullopt for a value that is no
// array. Each entry yields one output element, so positions and length match the array.
std::optional<std::vector<int32_t>> CharacterIdsInVolume::IntsOf(const Engine::Value& o) {
    const Engine::Value::Array* array = o.AsArray();
    if (!array) return std::nullopt;
    std::vector<int32_t> out;
    out.reserve(array->size());
    for (const Engine::Value& v : *array) {
        int64_t i = 0;
        v.TryInt(i);
        out.push_back(static_cast<int32_t>(i));
    }
    return out;
}

}  // namespace Kiv::B3::Base
