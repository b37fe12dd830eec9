#pragma once
// Base of the components whose instances the debug console's tracker page can list. The page is
// reached through a hook it installs; without it (and no subclass calls these) nothing happens.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class CompTracker : public Engine::Behaviour {
public:
    // Installed by the debug console: (object name, component, is a behaviour).
    static inline std::function<void(const std::string&, Engine::Component*, bool)> onAddTracker;
    // Installed by the debug console: (short class name) of a tracked instance that went away.
    static inline std::function<void(const std::string&)> onTrackerDestroy;

    uint32_t GetCount() const { return mCount; }

protected:
    // Reports this instance to the tracker page.
    void AddTrace();
    // Counts a call.
    void MyUpdate() { ++mCount; }
    // Reports the destruction by the short class name.
    void MyOnDestroy();

    uint32_t mCount = 0;
};

}  // namespace Kiv
