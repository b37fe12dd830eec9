#pragma once
// A list of listeners raised together (a button's onClick, a toggle's onValueChanged).
// Listeners added or removed while the event runs take effect from the next Invoke.
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // The id removes this listener again.
    int AddListener(Listener l) {
        _listeners.push_back({++_nextId, std::move(l)});
        return _nextId;
    }
    void RemoveListener(int id) {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size(); }
    void Invoke(Args... args) const {
        auto copy = _listeners;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    int _nextId = 0;
};

}  // namespace Engine
