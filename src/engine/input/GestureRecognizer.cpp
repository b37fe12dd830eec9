/*
 * Registers the recognizers' common base type with its isExclusive field, returning early once the
 * registry holds that name.
 */
#include "engine/input/GestureRecognizer.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

void GestureRecognizer::RegisterBaseType(TypeRegistry& reg) {
    if (reg.Find("Engine.GestureRecognizer")) return;
    reg.Register<GestureRecognizer, Behaviour>("Engine.GestureRecognizer")
        .Field("isExclusive", &GestureRecognizer::isExclusive);
}

}  // namespace Engine
