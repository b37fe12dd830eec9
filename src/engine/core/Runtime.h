#pragma once
// One running engine: every GameObject and scene, the frame loop, time, routines and deferred
// destroys. Reach the current one through Engine::Instance() (see Engine.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace Engine {

class GameObject;
class SceneAsset;
class SceneLoadOperation;
enum class LoadSceneMode { Single, Additive };

// Places in the frame where other modules hook their own work (input, animation, canvas, ...).
enum class FramePhase {
    BeforeFixedUpdate,  // each fixed step, before FixedUpdate
    AfterFixedUpdate,   // each fixed step, after FixedUpdate
    BeforeUpdate,       // once, before Update
    AfterUpdate,        // after Update and the routines
    AfterLateUpdate,    // after LateUpdate (canvas rebuild, rendering)
    EndOfFrame,         // after the end-of-frame routines, before deferred destroys
};

class Runtime {
public:
    // Becomes the current runtime until destroyed (the previous one comes back then).
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // One frame of dt real seconds: async scene activations, Start, fixed steps
    // (fixedDeltaTime of scaled time accumulated), Update, routines, LateUpdate, end of frame,
    // deferred destroys. A negative or non-finite dt counts as 0.
    void Step(double dt);

    // Time (see Time.h).
    double time() const { return _inFixed ? _fixedTime : _time; }
    double frameTime() const { return _time; }
    double deltaTime() const { return _inFixed ? _fixedDeltaTime : _deltaTime; }
    double unscaledTime() const { return _unscaledTime; }
    double unscaledDeltaTime() const { return _unscaledDeltaTime; }
    double smoothDeltaTime() const { return _smoothDeltaTime; }
    double fixedDeltaTime() const { return _fixedDeltaTime; }
    void set_fixedDeltaTime(double v);
    double fixedTime() const { return _fixedTime; }
    double timeScale() const { return _timeScale; }
    void set_timeScale(double v);
    int64_t frameCount() const { return _frameCount; }
    bool inFixedTimeStep() const { return _inFixed; }
    double timeSinceLevelLoad() const { return _time - _levelLoadTime; }
    double realtimeSinceStartup() const;
    void SetRealtimeClock(std::function<double()> clock);

    // Destruction. Destroy: at the end of this frame, or once t seconds of scaled time passed.
    void Destroy(Object* object, double delay = 0);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);

    // Routines without a host component.
    Coroutine StartRoutine(Routine routine) { return _routines.Start(std::move(routine), nullptr); }
    RoutineScheduler& routines() { return _routines; }

    // Application events, delivered to every running component. Application::RaiseFocus,
    // RaisePause and RaiseLowMemory come here too.
    void SendApplicationFocus(bool focus);
    void SendApplicationPause(bool pause);
    // OnApplicationQuit to every running component (once); then Quit requests the loop to end.
    // Application::Quit comes here at the end of the frame it was asked in (or when the runtime
    // ends first): it is often asked from inside a Lua call, and the Lua host closes its state
    // in its handler.
    void SendApplicationQuit();
    void SendLowMemory();
    int AddLowMemoryListener(std::function<void()> listener);
    void RemoveLowMemoryListener(int id);
    void RequestQuit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

    int AddPhaseHook(FramePhase phase, std::function<void()> hook);
    void RemovePhaseHook(int id);

    // Every active object at any depth in the loaded scenes plus the kept-across-scenes set,
    // roots in scene order, children depth first.
    std::vector<GameObject*> ActiveObjects() const;
    // Every live object, active or not.
    std::vector<GameObject*> AllObjects() const;
    size_t objectCount() const { return _objects.size(); }
    size_t runningComponentCount() const;

    // Scenes (SceneManager is the public face).
    struct SceneData {
        int handle = 0;
        std::string name;
        std::string path;
        bool loaded = true;
        std::vector<GameObject*> roots;
    };
    SceneData* FindScene(int handle);
    const SceneData* FindScene(int handle) const;
    Scene activeScene() const { return Scene(_activeScene); }
    bool SetActiveScene(Scene scene);
    Scene dontDestroyOnLoadScene() const { return Scene(_dontDestroyScene); }
    // Loaded scenes (not the kept-across-scenes one), in load order.
    std::vector<Scene> LoadedScenes() const;
    Scene CreateScene(const std::string& name, const std::string& path = {});
    // Builds a scene from data; single mode first destroys every object not kept.
    // Invalid (logged) when the scene's data is bad; nothing is destroyed then.
    Scene LoadSceneFromAsset(const SceneAsset& asset, LoadSceneMode mode);
    bool RegisterScene(std::shared_ptr<SceneAsset> asset);
    int AddSceneProvider(std::function<std::shared_ptr<SceneAsset>(std::string_view)> provider);
    void RemoveSceneProvider(int id);
    std::shared_ptr<SceneAsset> FindSceneAsset(std::string_view name);
    void UnloadScene(Scene scene);
    void MoveGameObjectToScene(GameObject* object, Scene scene);
    void QueueSceneLoad(std::shared_ptr<SceneLoadOperation> op);
    int asyncLoadFrames() const { return _asyncLoadFrames; }
    void set_asyncLoadFrames(int frames) { _asyncLoadFrames = frames < 1 ? 1 : frames; }
    int AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> handler);
    void RemoveSceneLoaded(int id);
    int AddSceneUnloaded(std::function<void(Scene)> handler);
    void RemoveSceneUnloaded(int id);

    // Used by GameObject, Component and Transform.
    void Register(const std::shared_ptr<GameObject>& object);
    void AddRoot(GameObject* object);
    void RemoveRoot(GameObject* object);
    void SetRootIndex(GameObject* object, int index);
    int RootIndex(const GameObject* object) const;
    void ActivateComponent(Component* component);
    void DeactivateComponent(Component* component, bool stopRoutines);
    void SetEnabled(Component* component, bool enabled);
    // Runs a lifecycle hook, logging any exception with the component's type and the hook name.
    static void Invoke(Component* component, void (Component::*hook)(), const char* hookName);

private:
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    struct Deferred {
        WeakRef<Object> object;
        double due;
    };
    template <class Fn>
    struct Listener {
        int id;
        Fn fn;
    };

    void RunStarts();
    template <int List>
    void RunList();
    void RunHooks(FramePhase phase);
    void RunDeferredDestroys();
    void ProcessSceneLoads();
    void CompactLive();
    void AddLive(Component* c);
    void RemoveLive(Component* c);
    void DestroyGameObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void DisableTree(GameObject* object);
    void DestroyTreeCallbacks(GameObject* object);
    void ReleaseTree(GameObject* object);
    void ForEachRunning(const std::function<void(Component*)>& fn);
    void ShutDown();
    SceneData& SceneOf(const GameObject* object);

    Runtime* _previous = nullptr;
    RoutineScheduler _routines;
    std::unordered_map<const GameObject*, std::shared_ptr<GameObject>> _objects;
    std::vector<std::unique_ptr<SceneData>> _scenes;  // [0] is the kept-across-scenes set
    int _activeScene = 0;
    int _dontDestroyScene = 0;
    int _nextSceneHandle = 1;

    // Started and running components, in start order, one list per hook (Update, FixedUpdate,
    // LateUpdate); a component leaves a list once it shows it does not override that hook.
    // Holes are null until the end of the frame.
    std::vector<Component*> _lists[3];
    size_t _holes[3] = {0, 0, 0};
    size_t _liveCount = 0;
    std::vector<Component*> _pendingStart;  // running, waiting for Start (holes = null)

    std::vector<Deferred> _deferred;
    std::vector<Hook> _hooks;
    std::vector<std::shared_ptr<SceneLoadOperation>> _sceneLoads;
    std::vector<Listener<std::function<void(Scene, LoadSceneMode)>>> _sceneLoaded;
    std::vector<Listener<std::function<void(Scene)>>> _sceneUnloaded;
    std::vector<Listener<std::function<void()>>> _lowMemory;
    std::vector<std::shared_ptr<SceneAsset>> _registeredScenes;
    std::vector<Listener<std::function<std::shared_ptr<SceneAsset>(std::string_view)>>>
        _sceneProviders;
    int _nextListenerId = 1;
    int _appHandlers[4] = {0, 0, 0, 0};
    int _asyncLoadFrames = 1;

    std::function<double()> _clock;
    double _clockOrigin = 0;
    double _time = 0, _deltaTime = 0, _unscaledTime = 0, _unscaledDeltaTime = 0;
    double _smoothDeltaTime = 0, _fixedTime = 0, _fixedDeltaTime = 0.02, _fixedAccumulator = 0;
    double _timeScale = 1, _levelLoadTime = 0;
    int64_t _frameCount = 0;
    bool _inFixed = false;
    bool _quitRequested = false;
    bool _quitSent = false;
    bool _quitPending = false;
    bool _shuttingDown = false;
};

}  // namespace Engine
