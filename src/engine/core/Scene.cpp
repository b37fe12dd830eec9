/*
 * Answers questions about a scene by looking its handle up in the current runtime on each call, so
 * nothing is cached and a handle without a scene yields false, zero or empty results.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {

bool Scene::IsValid() const {
    return Runtime::Current().FindScene(_handle) != nullptr;
}

std::string Scene::name() const {
    auto* s = Runtime::Current().FindScene(_handle);
    return s ? s->name : std::string();
}

std::string Scene::path() const {
    auto* s = Runtime::Current().FindScene(_handle);
    return s ? s->path : std::string();
}

bool Scene::isLoaded() const {
    auto* s = Runtime::Current().FindScene(_handle);
    return s && s->loaded;
}

int Scene::rootCount() const {
    auto* s = Runtime::Current().FindScene(_handle);
    return s ? static_cast<int>(s->roots.size()) : 0;
}

std::vector<std::shared_ptr<GameObject>> Scene::GetRootGameObjects() const {
    std::vector<std::shared_ptr<GameObject>> out;
    if (auto* s = Runtime::Current().FindScene(_handle)) {
        // Shared pointers go into a separate list, so callers don't iterate the scene's own roots.
        for (GameObject* r : s->roots) out.push_back(r->shared());
    }
    return out;
}

}  // namespace Engine
