/*
 * Forwards a component's tracking and destruction to the static hooks; an empty hook means no
 * report.
 */
#include "util/CompTracker.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

void CompTracker::AddTrace() {
    if (onAddTracker) onAddTracker("", this, true);
}

void CompTracker::MyOnDestroy() {
    if (onTrackerDestroy)
        onTrackerDestroy(Engine::TypeRegistry::Get().InfoOf(typeid(*this)).shortName);
}

}  // namespace Kiv
