/*
 * Keeps named values in a vector searched from front to back, so a lookup takes longer as entries
 * are added. Writers look a name up before appending it, which keeps names unique and lets the
 * first match stand for the only one. AddData and RemoveData change the store first and then call
 * UpdateEvent, while the plain dictionary operations change it silently.
 */
#include "frame/fsm/Blackboard.h"

#include <cstdint>

namespace Creator::FSM {

const std::any* Blackboard::Find(std::string_view name) const {
    for (const auto& e : _entries)
        if (e.first == name) return &e.second;
    return nullptr;
}

std::any* Blackboard::Find(std::string_view name) {
    for (auto& e : _entries)
        if (e.first == name) return &e.second;
    return nullptr;
}

void Blackboard::AddData(const std::string& name, std::any data) {
    bool existed = false;
    // Assigning into the found slot keeps the entry's position: with A and B stored, rewriting A
    // still lists A first.
    if (std::any* slot = Find(name)) {
        *slot = std::move(data);
        existed = true;
    } else {
        _entries.emplace_back(name, std::move(data));
    }
    if (UpdateEvent) {
        auto handler = UpdateEvent;  // the handler may replace the event while it runs
        handler(*this, name, existed ? BlackboardUpdateType::Modify : BlackboardUpdateType::Add);
    }
}

std::any Blackboard::RemoveData(const std::string& name) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->first != name) continue;
        // The value is moved out before the erase destroys its slot, and the erase comes before
        // the event, so a handler already finds the name absent.
        std::any value = std::move(it->second);
        _entries.erase(it);
        if (UpdateEvent) {
            auto handler = UpdateEvent;
            handler(*this, name, BlackboardUpdateType::Remove);
        }
        return value;
    }
    return {};
}

// The reference points into the vector, so adding or removing entries can invalidate it.
const std::any& Blackboard::operator[](std::string_view name) const {
    const std::any* v = Find(name);
    if (!v) throw KeyNotFoundException(name);
    return *v;
}

void Blackboard::Set(const std::string& name, std::any value) {
    if (std::any* slot = Find(name))
        *slot = std::move(value);
    else
        _entries.emplace_back(name, std::move(value));
}

void Blackboard::Add(const std::string& name, std::any value) {
    if (Find(name)) throw DuplicateKeyException(name);
    _entries.emplace_back(name, std::move(value));
}

bool Blackboard::Remove(std::string_view name) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->first == name) {
            _entries.erase(it);
            return true;
        }
    }
    return false;
}

bool Blackboard::ValuesEqual(const std::any& a, const std::any& b) {
    if (!a.has_value() || !b.has_value()) return !a.has_value() && !b.has_value();
    // Types must match exactly: int 3 and int64_t 3 count as different. This also ensures that the
    // second any_cast in each line below does not return null.
    if (a.type() != b.type()) return false;
    using ObjectPtr = std::shared_ptr<Engine::Object>;
    if (auto* x = std::any_cast<ObjectPtr>(&a)) return *x == *std::any_cast<ObjectPtr>(&b);
    if (auto* x = std::any_cast<std::string>(&a)) return *x == *std::any_cast<std::string>(&b);
    if (auto* x = std::any_cast<double>(&a)) return *x == *std::any_cast<double>(&b);
    if (auto* x = std::any_cast<float>(&a)) return *x == *std::any_cast<float>(&b);
    if (auto* x = std::any_cast<int>(&a)) return *x == *std::any_cast<int>(&b);
    if (auto* x = std::any_cast<int64_t>(&a)) return *x == *std::any_cast<int64_t>(&b);
    if (auto* x = std::any_cast<bool>(&a)) return *x == *std::any_cast<bool>(&b);
    // A value of a type not listed above compares unequal even to its own copy.
    return false;
}

bool Blackboard::ContainsValue(const std::any& value) const {
    for (const auto& e : _entries)
        if (ValuesEqual(e.second, value)) return true;
    return false;
}

// On a miss, out keeps its earlier value.
bool Blackboard::TryGetValue(std::string_view name, std::any& out) const {
    const std::any* v = Find(name);
    if (!v) return false;
    out = *v;
    return true;
}

std::vector<std::string> Blackboard::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_entries.size());
    for (const auto& e : _entries) keys.push_back(e.first);
    return keys;
}

std::vector<std::any> Blackboard::Values() const {
    std::vector<std::any> values;
    values.reserve(_entries.size());
    for (const auto& e : _entries) values.push_back(e.second);
    return values;
}

}  // namespace Creator::FSM
