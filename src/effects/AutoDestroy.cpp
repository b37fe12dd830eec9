/*
 * Start records the engine time and Update compares against it until the object is destroyed. With
 * a start at 10 and _destroyTime 1, the first Update later than 11 destroys it.
 */
#include "effects/AutoDestroy.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

void AutoDestroy::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<AutoDestroy, Engine::Behaviour>("Kiv.AutoDestroy")
            .Field("_destroyTime", &AutoDestroy::_destroyTime);
        return true;
    }();
    (void)done;
}

void AutoDestroy::Start() {
    _startTime = Engine::Time::time();
}

void AutoDestroy::Update() {
    if (Engine::Time::time() - _startTime > _destroyTime) DestorySelf();
}

void AutoDestroy::DestorySelf() {
    if (gameObject()) Engine::Destroy(gameObject());
}

}  // namespace Kiv
