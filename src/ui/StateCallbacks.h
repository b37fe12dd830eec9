#pragma once
// The per-state callbacks of the panel state controllers: at most one per state, heard with
// (the controller's object, null).
#include <map>
#include <stdexcept>
#include <string>

#include "ui/UILayerContainerType.h"
#include "util/Util.h"

namespace Kiv {

using StateCallbackMap = std::map<UILayerContainerType, Util::VoidDelegate>;

// A second callback for the same state throws std::invalid_argument and keeps the first.
inline void AddStateCallback(StateCallbackMap& map, UILayerContainerType type,
                             Util::VoidDelegate callback, const char* owner) {
    if (!map.emplace(type, std::move(callback)).second)
        throw std::invalid_argument(std::string(owner) + ": a callback for state " +
                                    std::to_string(int(type)) + " was already added");
}

inline void FireStateCallback(const StateCallbackMap& map, UILayerContainerType type,
                              Engine::GameObject* go) {
    auto it = map.find(type);
    if (it == map.end() || !it->second) return;
    auto callback = it->second;  // the callback may change the map
    callback(go, nullptr);
}

}  // namespace Kiv
