#pragma once
// A list of handlers for one application notification (focus, pause, low memory, quit). Handlers
// run in the order added; one removed while the list is being raised is not called afterwards, and
// one that throws is logged while the others still run.
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"

namespace Engine {

template <class... Args>
class EventList {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Handler handler) {
        int id = ++_lastId;
        _handlers.emplace_back(id, std::move(handler));
        return id;
    }

    void Remove(int id) {
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
            if (it->first == id) {
                _handlers.erase(it);
                return;
            }
        }
    }

    void Clear() { _handlers.clear(); }
    size_t size() const { return _handlers.size(); }

    void Raise(Args... args) {
        std::vector<int> ids;
        ids.reserve(_handlers.size());
        for (const auto& h : _handlers) ids.push_back(h.first);
        for (int id : ids) {
            Handler handler;
            for (const auto& h : _handlers) {
                if (h.first == id) {
                    handler = h.second;
                    break;
                }
            }
            if (!handler) continue;
            try {
                handler(args...);
            } catch (const std::exception& e) {
                Debug::LogException(e.what());
            } catch (...) {
                Debug::LogException("unknown exception in an application event handler");
            }
        }
    }

private:
    std::vector<std::pair<int, Handler>> _handlers;
    int _lastId = 0;
};

}  // namespace Engine
