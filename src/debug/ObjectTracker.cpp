/*
 * Both reports go through Ins, which makes the page if there is none yet.
 */
#include "debug/ObjectTracker.h"

#include "debug/DebugTracker.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

void ObjectTracker::AddTrace() {
    DebugTracker::Ins()->AddCompTracker("", this, false);
}

// typeid must see the derived class, so call this before destruction begins.
void ObjectTracker::MyOnDestroy() {
    DebugTracker::Ins()->TrackerOnDestroy(
        Engine::TypeRegistry::Get().InfoOf(typeid(*this)).shortName);
}

}  // namespace Kiv
