/*
 * Forwards the engine's free functions to the runtime that is current at the moment of each call,
 * keeping no reference between calls.
 */
#include "engine/core/Engine.h"

namespace Engine {

Runtime& Instance() {
    return Runtime::Current();
}

void Step(double dt) {
    Runtime::Current().Step(dt);
}

void Destroy(Object* object, float delay) {
    Runtime::Current().Destroy(object, delay);
}

void DestroyImmediate(Object* object) {
    Runtime::Current().DestroyImmediate(object);
}

void DontDestroyOnLoad(GameObject* object) {
    Runtime::Current().DontDestroyOnLoad(object);
}

}  // namespace Engine
