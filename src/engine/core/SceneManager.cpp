/*
 * Gives static access to the current runtime's scenes: the calls hold no state here and pass their
 * work to Runtime::Current(). Loading goes through a lookup by name first; the asset found is then
 * either built at once or wrapped in an operation and queued for the runtime to finish.
 */
#include "engine/core/SceneManager.h"

#include "engine/assets/SceneAsset.h"
#include "engine/core/Debug.h"

namespace Engine {

Scene SceneManager::GetActiveScene() {
    return Runtime::Current().activeScene();
}

bool SceneManager::SetActiveScene(Scene scene) {
    return Runtime::Current().SetActiveScene(scene);
}

int SceneManager::sceneCount() {
    return static_cast<int>(Runtime::Current().LoadedScenes().size());
}

Scene SceneManager::GetSceneAt(int index) {
    auto scenes = Runtime::Current().LoadedScenes();
    // An index outside 0 to size - 1 gives a default Scene; with two scenes loaded, 2 and -1 both
    // do.
    if (index < 0 || index >= static_cast<int>(scenes.size())) return Scene();
    return scenes[index];
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    for (Scene s : Runtime::Current().LoadedScenes()) {
        if (s.name() == name) return s;
    }
    return Scene();
}

Scene SceneManager::CreateScene(const std::string& name) {
    return Runtime::Current().CreateScene(name);
}

bool SceneManager::RegisterScene(const std::string& name, const std::string& json,
                                 const std::string& path) {
    // The JSON is only wrapped in an asset here; the verdict on it comes from the runtime.
    return Runtime::Current().RegisterScene(std::make_shared<SceneAsset>(name, path, json));
}

int SceneManager::AddSceneProvider(Provider provider) {
    return Runtime::Current().AddSceneProvider(std::move(provider));
}

void SceneManager::RemoveSceneProvider(int id) {
    Runtime::Current().RemoveSceneProvider(id);
}

bool SceneManager::CanLoad(std::string_view name) {
    // Uses the same lookup as LoadScene, but does not build anything, so true means the name was
    // found, not that a load will succeed.
    return Runtime::Current().FindSceneAsset(name) != nullptr;
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    auto& rt = Runtime::Current();
    auto asset = rt.FindSceneAsset(name);
    if (!asset) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it is not known");
        return false;
    }
    // Success is judged by whether the returned handle still finds a scene in the current runtime.
    return rt.LoadSceneFromAsset(*asset, mode).IsValid();
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                                 LoadSceneMode mode) {
    auto& rt = Runtime::Current();
    auto asset = rt.FindSceneAsset(name);
    if (!asset) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it is not known");
        return nullptr;
    }
    // The waiting time is read from the runtime when the request is made. Queue and caller get the
    // same operation, so the caller can watch it.
    auto op = std::make_shared<SceneLoadOperation>(asset, mode, rt.asyncLoadFrames());
    rt.QueueSceneLoad(op);
    return op;
}

void SceneManager::UnloadScene(Scene scene) {
    Runtime::Current().UnloadScene(scene);
}

void SceneManager::MoveGameObjectToScene(GameObject* object, Scene scene) {
    Runtime::Current().MoveGameObjectToScene(object, scene);
}

int SceneManager::AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> handler) {
    return Runtime::Current().AddSceneLoaded(std::move(handler));
}

void SceneManager::RemoveSceneLoaded(int id) {
    Runtime::Current().RemoveSceneLoaded(id);
}

int SceneManager::AddSceneUnloaded(std::function<void(Scene)> handler) {
    return Runtime::Current().AddSceneUnloaded(std::move(handler));
}

void SceneManager::RemoveSceneUnloaded(int id) {
    Runtime::Current().RemoveSceneUnloaded(id);
}

}  // namespace Engine
