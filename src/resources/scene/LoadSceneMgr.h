#pragma once
// Switches scenes behind a loading panel. Every switch goes through the scene "empty", so that
// the old scene and its bundle are gone before the target's bundle loads; then the target
// scene loads, its preload set loads, and the panel goes. Lua starts each switch and hears
// "UpdateLoadingText" (bar panel begins), "OnLoadSceneBegin" (it may call StartLoadEmptyScene),
// "OnLoadSceneFinish" (target in and preloaded) and "OnProcessFinish" (panel gone).
// One instance, on the kept object "LoadSceneMgr" (ioo.loadSceneMgr); main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"

namespace Kiv {

class LoadProcessBase;

class LoadSceneMgr : public Engine::Behaviour {
public:
    static constexpr const char* BAR_ASSET = "Assets/UI/loading/prefab/PnlSceneLoading.prefab";
    static constexpr const char* kTempEmptySceneName = "empty";
    static constexpr const char* kCloudQuitSound = "Assets/Prefabs/Music/ui/ty/ui_ty107";
    static constexpr const char* kCloudEnterSound = "Assets/Prefabs/Music/ui/ty/ui_ty108";

    // What the loader needs from the layers above it (the client's Const, the Lua host, the
    // batching facade, the remote configuration, the sound manager). Empty entries give the
    // defaults written beside them.
    struct Settings {
        std::function<bool()> useAssetBundle;   // Const.UseAssetBundle via Util's host; true
        std::function<bool()> loadAssetsAsync;  // Const.LoadAssetsAsync; true
        // Const.kSpecScenes (built-in scenes load no bundle); "logo", "login", "empty"
        std::function<bool(const std::string&)> isSpecScene;
        // LuaEngine.Call of a global without arguments; the Lua host's global, which must exist
        std::function<void(const std::string&)> callLua;
        std::function<void()> clearBatches;  // MeshBatchManager.ClearAll; nothing
        std::function<bool()> isCn;          // RemoteConfig.IsCn; false
        // Plays a cloud sound on the panel; AudioManager.Play (loop false, check playing, no stop)
        std::function<void(const std::string& sound, Engine::GameObject* on)> playSound;
    };
    static Settings& settings();

    std::string TypeName() const override { return "Kiv.LoadSceneMgr"; }
    LoadSceneMgr();
    ~LoadSceneMgr() override;

    // Creates the kept object "LoadSceneMgr" with this component (the start-up's step).
    static std::shared_ptr<LoadSceneMgr> Create();
    static LoadSceneMgr* Instance();
    static void RegisterTypes();
    // "Assets/Scenes/{0}/{1}.engine": the folder is the name less a final "_" and digits.
    static std::string ScenePath(const std::string& sceneName);
    // A Lua global without arguments, through the settings' hook or the Lua host; a missing one
    // fails the assertion "call lua function {0} fail, fun no exist".
    static void CallLua(const std::string& name);

    float LOADING_PERCENT_EMPTY = 0.1f;
    float LOADING_PERCENT_SCENE = 0.3f;
    float LOADING_PERCENT_PRELOAD = 0.5f;

    // ---- Lua-facing --------------------------------------------------------------------------
    void StartLoadScene(const std::string& sceneName, const std::string& texturePath,
                        bool usingCloud, const std::string& rigAnimPath,
                        const std::shared_ptr<Engine::GameObject>& parent,
                        const std::string& effectPath,
                        const std::shared_ptr<Engine::GameObject>& guideRes);
    void StartLoadEmptyScene();
    void ShowProcess(const std::string& texturePath, bool usingCloud,
                     const std::string& rigAnimPath,
                     const std::shared_ptr<Engine::GameObject>& parent,
                     const std::string& effectPath,
                     const std::shared_ptr<Engine::GameObject>& guideRes);
    void ShowCloudProcess();
    void HideCloudProcess();
    void CheckHideProcess();
    void SetProcessBarIdle(bool set) { _isProcessBarIdle = set; }
    void AddPreLoadRes(const std::string& resName, int cnt) { _preloadPrefabs[resName] += cnt; }
    void PreloadSceneAssets(const std::string&) {}
    void StopPreloadSceneAssets();
    static std::string GetActiveSceneName();
    // Without callers (kept for scripts): starts the begin wait; marks the target as arrived.
    void LoadSceneBegin();
    void OnLevelLoadTargetScene() { _startLoadTargetScene = true; }

    bool isLoading() const { return _isLoading; }
    std::shared_ptr<LoadProcessBase> LoadProcess() const;
    const std::string& targetScenePath() const { return _targetScenePath; }

    // ---- state, for the resource manager and tests ------------------------------------------
    const std::string& currentScene() const { return _currentScene; }
    const std::string& targetScene() const { return _targetScene; }
    float loadingPercent() const { return _loadingPercent; }
    bool isAllFinish() const { return _isAllFinish; }
    bool isProcessBarIdle() const { return _isProcessBarIdle; }
    const std::map<std::string, int>& preloadPrefabs() const { return _preloadPrefabs; }

    // ---- internal steps ------------------------------------------------------------------
    std::shared_ptr<LoadProcessBase> GetBarProcess(
        const std::string& texturePath, const std::string& rigAnimPath,
        const std::shared_ptr<Engine::GameObject>& parent, const std::string& effectPath,
        const std::shared_ptr<Engine::GameObject>& guideRes);
    std::shared_ptr<LoadProcessBase> GetCloudProcess();
    void HideProcess();
    void LoadSceneEnd();
    void CallHideLoadingProcess();
    void UpdateProcessBar();
    void UpdateCloudBar();
    void OnSceneWasLoaded(Engine::Scene scene);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine WaitBegin();
    Engine::Routine OnLoadTempEmptyScene();
    Engine::Routine LoadTargetScene();
    Engine::Routine LoadTargetSceneAsset();
    Engine::Routine LoadAllPreloadAssets();
    Engine::Routine EnterTargetScene();
    Engine::Routine HideLoadingProcess();
    void SetBar(float value);
    void BeginPanel();

    bool _isDestroyLoading = false;
    bool _isFinishLoadEmpty = false;
    bool _isPreloading = false;
    bool _isFinishLoading = false;
    bool _isProcessBarIdle = false;
    float _loadingPercent = 0;
    bool _isLoading = false;
    bool _isAllFinish = false;
    std::shared_ptr<LoadProcessBase> _loadProcess;
    bool _usingCloud = false;
    std::string _currentScene;
    std::string _targetScene;
    std::string _targetScenePath;
    std::shared_ptr<Engine::SceneLoadOperation> _loadSceneOp;
    std::map<std::string, int> _preloadPrefabs;
    bool _startLoadTargetScene = false;
    int _sceneLoadedHandler = 0;
};

}  // namespace Kiv
