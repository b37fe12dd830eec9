#pragma once
// Scenes of the current Runtime. A scene is data: a list of root templates (the JSON of
// Template, as {"roots": [node, ...]} or a bare array of nodes; references may cross roots).
// Scenes come from RegisterScene (built-in scenes) or from providers (open scene bundles).
// Loading in single mode destroys every object not kept with DontDestroyOnLoad.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

class SceneAsset;

// The request LoadSceneAsync hands out: progress rises to 0.9 while waiting, the scene is built
// at the start of a later frame once allowSceneActivation is true, then isDone and progress 1.
class SceneLoadOperation : public AsyncOperation {
public:
    SceneLoadOperation(std::shared_ptr<SceneAsset> asset, LoadSceneMode mode, int frames)
        : _asset(std::move(asset)), _mode(mode), _framesLeft(frames) {}
    std::string TypeName() const override { return "Engine.AsyncOperation"; }
    // The loaded scene once done.
    Scene scene() const { return _scene; }

private:
    friend class Runtime;
    std::shared_ptr<SceneAsset> _asset;
    LoadSceneMode _mode;
    int _framesLeft;
    Scene _scene;
};

class SceneManager {
public:
    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    // Loaded scenes, not counting the kept-across-scenes one.
    static int sceneCount();
    static Scene GetSceneAt(int index);
    // The first loaded scene of that name (invalid when none).
    static Scene GetSceneByName(std::string_view name);
    static Scene CreateScene(const std::string& name);

    // A scene known by name (replaces an earlier one of that name). False when the JSON is bad.
    static bool RegisterScene(const std::string& name, const std::string& json,
                              const std::string& path = {});
    using Provider = std::function<std::shared_ptr<SceneAsset>(std::string_view name)>;
    // Asked, newest first, for names that are not registered.
    static int AddSceneProvider(Provider provider);
    static void RemoveSceneProvider(int id);
    static bool CanLoad(std::string_view name);

    // Now. False (logged) when the scene is unknown or its data is bad.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Null (logged) when the scene is unknown.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(
        std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadScene(Scene scene);
    static void MoveGameObjectToScene(GameObject* object, Scene scene);

    // The scene-loaded event: after the scene's objects are awake, before their Start.
    static int AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> handler);
    static void RemoveSceneLoaded(int id);
    static int AddSceneUnloaded(std::function<void(Scene)> handler);
    static void RemoveSceneUnloaded(int id);
};

}  // namespace Engine
