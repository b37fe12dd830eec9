/*
 * Registers the component and its three wave settings by name during static initialisation; the
 * lambda's result only gives the initialiser a value.
 */
#include "view/WaterVertEffect.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<WaterVertEffect, Engine::Behaviour>("Kiv.WaterVertEffect")
        .Field("scale", &WaterVertEffect::scale)
        .Field("speed", &WaterVertEffect::speed)
        .Field("value", &WaterVertEffect::value);
    return true;
}();
}  // namespace

}  // namespace Kiv
