/*
 * Keeps named values in a component's map, and compares two components so that a destroyed one
 * counts the same as null.
 */
#include "util/CompDataBase.h"

namespace Kiv {

void CompDataBase::SetData(const std::string& key, Engine::Value value) {
    _data[key] = std::move(value);
}

Engine::Value CompDataBase::GetData(const std::string& key, const Engine::Value& nullValue) const {
    auto it = _data.find(key);
    return it == _data.end() ? nullValue : it->second;
}

void CompDataBase::ClearData(const std::string& key) {
    _data.erase(key);
}

bool CompDataBase::Equals(const CompDataBase* a, const CompDataBase* b) {
    bool aGone = !a || a->IsDestroyed();
    bool bGone = !b || b->IsDestroyed();
    // One gone and one live gives false; the ids below are read from live objects only.
    if (aGone || bGone) return aGone && bGone;
    return a->GetInstanceID() == b->GetInstanceID();
}

}  // namespace Kiv
