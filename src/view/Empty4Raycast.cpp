/*
 * Registers the ray-cast graphic by name during static initialization, first adding its base type
 * when the registry lacks it.
 */
#include "view/Empty4Raycast.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    auto& reg = Engine::TypeRegistry::Get();
    if (!reg.Find("Engine.Graphic"))
        reg.Register<Engine::Graphic, Engine::Behaviour>("Engine.Graphic");
    reg.Register<Empty4Raycast, Engine::Graphic>("Kiv.Empty4Raycast");
    return true;
}();
}  // namespace

}  // namespace Kiv
