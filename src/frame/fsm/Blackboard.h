#pragma once
// The machine's named object store: a dictionary from name to any value (engine objects are kept
// as std::shared_ptr<Engine::Object>), plus an update event that only AddData and RemoveData raise.
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace Creator::FSM {

enum class BlackboardUpdateType : int { Add = 0, Remove = 1, Modify = 2 };

class Blackboard;
using BlackboardUpdateEvent = std::function<void(Blackboard& blackboard, const std::string& name,
                                                 BlackboardUpdateType updateType)>;

// The name is not in the blackboard.
class KeyNotFoundException : public std::out_of_range {
public:
    explicit KeyNotFoundException(std::string_view name)
        : std::out_of_range("The given key '" + std::string(name) +
                            "' was not present in the dictionary.") {}
};

// The stored value is not of the asked type.
class InvalidCastException : public std::runtime_error {
public:
    explicit InvalidCastException(std::string_view name)
        : std::runtime_error("Specified cast is not valid: blackboard entry '" + std::string(name) +
                             "'") {}
};

// Adding a name that is already present through the plain dictionary Add.
class DuplicateKeyException : public std::invalid_argument {
public:
    explicit DuplicateKeyException(std::string_view name)
        : std::invalid_argument("An item with the same key has already been added. Key: " +
                                std::string(name)) {}
};

class Blackboard : public Engine::Object {
public:
    using Entry = std::pair<std::string, std::any>;

    Blackboard() : Engine::Object("Blackboard") {}
    std::string TypeName() const override { return "Creator.FSM.Blackboard"; }

    BlackboardUpdateEvent UpdateEvent;

    // Stores (adds or replaces), then notifies Modify when the name was present, else Add.
    void AddData(const std::string& name, std::any data);
    template <class T>
    requires std::is_base_of_v<Engine::Object, T>
    void AddData(const std::string& name, const std::shared_ptr<T>& object) {
        AddData(name, std::any(std::static_pointer_cast<Engine::Object>(object)));
    }
    void AddData(const std::string& name, const char* text) {
        AddData(name, text ? std::any(std::string(text)) : std::any());
    }
    // Takes the value out and notifies Remove; an absent name gives an empty value and no event.
    std::any RemoveData(const std::string& name);

    // The value as T. An absent name raises KeyNotFoundException, a value of another type
    // InvalidCastException; a stored empty reference gives an empty T (null pointer).
    template <class T>
    T GetData(const std::string& name) const;

    bool HasData(std::string_view name) const { return Find(name) != nullptr; }
    bool HasDatas() const { return !_entries.empty(); }

    // Plain dictionary operations; none of them notifies.
    const std::any& operator[](std::string_view name) const;  // absent: KeyNotFoundException
    void Set(const std::string& name, std::any value);        // the indexer's write
    void Add(const std::string& name, std::any value);        // present: DuplicateKeyException
    bool Remove(std::string_view name);
    void Clear() { _entries.clear(); }
    size_t Count() const { return _entries.size(); }
    bool ContainsKey(std::string_view name) const { return HasData(name); }
    // Equality as far as the value kinds tell it: engine objects by identity; text, numbers and
    // bools by value; other values only when both are empty.
    bool ContainsValue(const std::any& value) const;
    bool TryGetValue(std::string_view name, std::any& out) const;
    std::vector<std::string> Keys() const;
    std::vector<std::any> Values() const;
    // Entries in the order they were added.
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

    static bool ValuesEqual(const std::any& a, const std::any& b);

private:
    const std::any* Find(std::string_view name) const;
    std::any* Find(std::string_view name);

    // Few entries, looked up by name: a vector keeps the insertion order a dictionary shows.
    std::vector<Entry> _entries;
};

namespace detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};
}  // namespace detail

template <class T>
T Blackboard::GetData(const std::string& name) const {
    const std::any* stored = Find(name);
    if (!stored) throw KeyNotFoundException(name);
    if (!stored->has_value()) {
        if constexpr (detail::IsSharedPtr<T>::value || std::is_pointer_v<T>)
            return T{};
        else
            throw InvalidCastException(name);
    }
    if (const T* exact = std::any_cast<T>(stored)) return *exact;
    if constexpr (detail::IsSharedPtr<T>::value) {
        using U = typename detail::IsSharedPtr<T>::Element;
        if constexpr (std::is_base_of_v<Engine::Object, U> || std::is_same_v<U, Engine::Object>) {
            if (auto* obj = std::any_cast<std::shared_ptr<Engine::Object>>(stored)) {
                if (!*obj) return T{};
                if (auto cast = std::dynamic_pointer_cast<U>(*obj)) return cast;
            }
        }
    }
    throw InvalidCastException(name);
}

}  // namespace Creator::FSM
