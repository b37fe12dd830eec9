#pragma once
// The characters standing in a trigger volume, by id, in the order they came in: enter and stay
// add the character found from the collider, exit removes it; colliders of no character are
// ignored. The box kinds report these ids on their beats.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "world/ColliderListener.h"
#include "world/character/Character.h"

namespace Kiv::B3::Base {

class CharacterIdsInVolume {
public:
    // Takes over the listener's three callbacks.
    void Listen(ColliderListener* listener);
    // Gives the listener's callbacks back (a pooled visual must not report to a gone effect)
    // and forgets every character.
    void Release();
    std::vector<int32_t> Ids() const;
    // The ids as a hit's argument, and back: the parameters of a hit callback (none when the
    // argument is not an array).
    Engine::Value IdsValue() const;
    static std::optional<std::vector<int32_t>> IntsOf(const Engine::Value& o);
    bool listening() const { return _listener.get() != nullptr; }

private:
    struct State {
        std::vector<std::pair<int32_t, Engine::WeakRef<Character>>> ids;
        void Add(const std::vector<Engine::Value>& args);
        void Remove(const std::vector<Engine::Value>& args);
    };

    std::shared_ptr<State> _state = std::make_shared<State>();
    Engine::WeakRef<ColliderListener> _listener;
};

}  // namespace Kiv::B3::Base
