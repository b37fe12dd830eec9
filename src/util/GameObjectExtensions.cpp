/*
 * Forwards two lifetime requests to the engine and makes each a no-op for a null object.
 */
#include "util/GameObjectExtensions.h"

#include "engine/core/Engine.h"

namespace Kiv {

void GameObjectExtensions::DontDestroyOnLoad(Engine::GameObject* go) {
    if (go) Engine::DontDestroyOnLoad(go);
}

void GameObjectExtensions::DestroySelf(Engine::GameObject* go, float t) {
    if (go) Engine::Destroy(go, t);
}

}  // namespace Kiv
