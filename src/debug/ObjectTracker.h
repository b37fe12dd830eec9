#pragma once
// Base of plain client objects whose instances can report themselves to the console's tracker
// page (Lua can construct one).
#include <string>

#include "engine/core/Object.h"

namespace Kiv {

class ObjectTracker : public Engine::Object {
public:
    std::string TypeName() const override { return "Kiv.ObjectTracker"; }

    // Reports this instance to the tracker page.
    void AddTrace();
    // Reports the destruction of an instance of this class.
    void MyOnDestroy();
};

}  // namespace Kiv
