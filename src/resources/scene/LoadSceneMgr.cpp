/*
 * Runs a scene switch as a chain of coroutines and scene-loaded events that report to the
 * per-frame Update through flags. StartLoadScene shows the panel and, after a wait, calls Lua;
 * StartLoadEmptyScene then sets off the chain. The arrival of the empty scene starts the target
 * load, and the arrival of the target makes Update start the preload. UpdateProcessBar or
 * UpdateCloudBar reads the flags and ends the switch once loading and the panel's opening are both
 * done. _isLoading stays set until the panel's finish callback, and a further StartLoadScene is
 * ignored until then.
 */
#include "resources/scene/LoadSceneMgr.h"

#include <regex>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/lua/LuaClient.h"
#include "engine/ui/RectTransform.h"
#include "resources/ResourceManager.h"
#include "resources/scene/LoadProcessBase.h"
#include "resources/scene/SceneBarProcess.h"
#include "resources/scene/SceneCloudProcess.h"
#include "util/AssertionError.h"
#include "util/Debugger.h"
#include "util/Util.h"

// Nested routines are made into a named local before they are awaited (see ResourceManager.cpp).

namespace Kiv {

namespace {

// Does not own the loader. Awake sets it; OnDestroy and the destructor clear it only if it still
// points at the instance that is going, so a newer one is not lost.
LoadSceneMgr* g_instance = nullptr;

bool UseAssetBundle() {
    auto& f = LoadSceneMgr::settings().useAssetBundle;
    return f ? f() : Util::useAssetBundle();
}

bool LoadAssetsAsync() {
    auto& f = LoadSceneMgr::settings().loadAssetsAsync;
    return f ? f() : true;
}

// A hook replaces the built-in list altogether; the three names are not added to its answer.
bool IsSpecScene(const std::string& name) {
    auto& f = LoadSceneMgr::settings().isSpecScene;
    if (f) return f(name);
    return name == "logo" || name == "login" || name == "empty";
}

ResourceManager* Resources() {
    return ResourceManager::Instance();
}

}  // namespace

// Built on first use, so hooks can be filled in even during static initialisation. They are looked
// up at each call, so a later change takes effect at once.
LoadSceneMgr::Settings& LoadSceneMgr::settings() {
    static Settings s;
    return s;
}

void LoadSceneMgr::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<LoadSceneMgr, Engine::Behaviour>("Kiv.LoadSceneMgr");
        LoadProcessBase::RegisterTypes();
        return true;
    }();
    (void)done;
}

LoadSceneMgr::LoadSceneMgr() {
    RegisterTypes();
}

LoadSceneMgr::~LoadSceneMgr() {
    if (g_instance == this) g_instance = nullptr;
}

std::shared_ptr<LoadSceneMgr> LoadSceneMgr::Create() {
    auto go = Engine::GameObject::Create("LoadSceneMgr");
    // The flags and coroutines here carry a switch across scenes, so their object must outlive the
    // scenes being replaced.
    Engine::DontDestroyOnLoad(go);
    return go->AddComponent<LoadSceneMgr>();
}

LoadSceneMgr* LoadSceneMgr::Instance() {
    return g_instance;
}

std::string LoadSceneMgr::ScenePath(const std::string& sceneName) {
    // Strips just the last numeric suffix: "city_12" gives Assets/Scenes/city/city_12.engine,
    // "map_1_2" gives the folder map_1, and "city_a" keeps its whole name as the folder.
    static const std::regex suffix("_[0-9]+$");
    const std::string folder = std::regex_replace(sceneName, suffix, "");
    return Format("Assets/Scenes/{0}/{1}.engine", folder, sceneName);
}

void LoadSceneMgr::CallLua(const std::string& name) {
    if (auto& hook = settings().callLua) {
        hook(name);
        return;
    }
    Engine::LuaClient* client = Engine::LuaClient::Instance();
    Engine::LuaState* state = client ? client->luaState() : nullptr;
    Engine::LuaFunction f;
    // A missing client or a closed state leaves f empty, so both end in the same AssertionError as
    // a missing function.
    if (state && state->IsOpen()) f = state->GetFunction(name, true);
    if (!f) throw AssertionError(Format("call lua function {0} fail, fun no exist", name));
    f.Call<void>();
}

std::string LoadSceneMgr::GetActiveSceneName() {
    return Engine::SceneManager::GetActiveScene().name();
}

// The shared_ptr keeps the component's memory after the engine has destroyed the panel. Go through
// this accessor rather than the field, so that a destroyed panel counts as none.
std::shared_ptr<LoadProcessBase> LoadSceneMgr::LoadProcess() const {
    return _loadProcess && !_loadProcess->IsDestroyed() ? _loadProcess : nullptr;
}

// ---- lifecycle ------------------------------------------------------------------------------

void LoadSceneMgr::Awake() {
    g_instance = this;
    // The asset cache spares the bundle of the scene being loaded.
    auto& loading = ResourceManager::settings().loadingScenePath;
    // A hook that is already installed is kept. The default looks the instance up at each call
    // instead of capturing this, so it stays valid after the loader is gone and gives an empty
    // path when no switch runs.
    if (!loading)
        loading = [] {
            LoadSceneMgr* m = LoadSceneMgr::Instance();
            return m && m->isLoading() ? m->targetScenePath() : std::string();
        };
}

void LoadSceneMgr::Start() {
    _sceneLoadedHandler = Engine::SceneManager::AddSceneLoaded(
        [this](Engine::Scene scene, Engine::LoadSceneMode) { OnSceneWasLoaded(scene); });
    // A switch started before this first frame keeps its per-frame update.
    if (!_isLoading) set_enabled(false);
}

void LoadSceneMgr::OnDestroy() {
    // The handler captures a raw this, so it must be removed before the loader goes.
    if (_sceneLoadedHandler) Engine::SceneManager::RemoveSceneLoaded(_sceneLoadedHandler);
    _sceneLoadedHandler = 0;
    if (g_instance == this) g_instance = nullptr;
}

// ---- a switch -------------------------------------------------------------------------------

void LoadSceneMgr::StartLoadScene(const std::string& sceneName, const std::string& texturePath,
                                  bool usingCloud, const std::string& rigAnimPath,
                                  const std::shared_ptr<Engine::GameObject>& parent,
                                  const std::string& effectPath,
                                  const std::shared_ptr<Engine::GameObject>& guideRes) {
    // A request during a running switch is dropped, not queued.
    if (_isLoading) return;
    _isFinishLoading = false;
    _isDestroyLoading = false;
    _isAllFinish = false;
    _isLoading = true;
    _loadSceneOp.reset();
    // Update is off between switches (see Start and LoadSceneEnd); without this nothing would move
    // the bar or end the switch.
    set_enabled(true);
    Engine::Debug::Log(Format("开始加载场景:{0}", sceneName));
    _targetScene = sceneName;
    _targetScenePath = ScenePath(sceneName);
    _usingCloud = usingCloud;
    ShowProcess(texturePath, usingCloud, rigAnimPath, parent, effectPath, guideRes);
    BeginPanel();
    StartCoroutine(WaitBegin());
}

void LoadSceneMgr::BeginPanel() {
    // Cleared before Begin, because the base panel calls back before Begin returns. Clearing it
    // afterwards would wipe out that answer, and the switch would wait for an idle panel forever.
    _isProcessBarIdle = false;
    auto panel = LoadProcess();
    if (!panel) return;
    // The panel may call back after the loader has gone, so the callback holds a weak reference.
    Engine::WeakRef<LoadSceneMgr> self(this);
    panel->Begin([self] {
        if (auto* m = self.get()) m->_isProcessBarIdle = true;
    });
}

// Lets at least one frame pass, then polls once a frame until the battle preload is done. The
// manager is fetched anew each round because it may disappear between frames; without one the wait
// ends.
Engine::Routine LoadSceneMgr::WaitBegin() {
    co_await Engine::NextFrame{};
    for (;;) {
        ResourceManager* rm = Resources();
        if (!rm || rm->IsBattlePreloadDone()) break;
        co_await Engine::NextFrame{};
    }
    CallLua("OnLoadSceneBegin");
}

void LoadSceneMgr::LoadSceneBegin() {
    StartCoroutine(WaitBegin());
}

void LoadSceneMgr::StartLoadEmptyScene() {
    Engine::Debug::Log("正在加载empty场景");
    // Stays off for the whole load; EnterTargetScene turns it on again after the preload.
    if (auto* rm = Resources()) rm->SetCheckUnuseAssets(false);
    if (auto& clear = settings().clearBatches) clear();
    Engine::SceneManager::LoadSceneAsync(kTempEmptySceneName);
}

// Tells the stages apart by the active scene's name, not by the argument. The target's arrival
// just raises a flag, which Update picks up.
void LoadSceneMgr::OnSceneWasLoaded(Engine::Scene) {
    const std::string name = GetActiveSceneName();
    Debugger::Log("load scene finish {0}", name);
    if (name == kTempEmptySceneName) {
        StartCoroutine(OnLoadTempEmptyScene());
    } else if (name == _targetScene) {
        _startLoadTargetScene = true;
    } else {
        Engine::Debug::Assert(false, name + "   " + _targetScene);
        return;
    }
    if (name == "login") {
        auto view = Engine::GameObject::Find("login_canvas/PnlLogin");
        // A missing login panel costs only its set-up: the flag that moves the switch on is
        // already raised.
        if (!view) {
            Debugger::LogWarning("login_canvas/PnlLogin not found");
            return;
        }
        view->SendMessage("SetVersionTip", Engine::Value(Util::version));
        view->SendMessage("SetWarningTip");
        view->SendMessage("IsBtnRepairShow", Engine::Value(true));
        auto& isCn = settings().isCn;
        if (isCn && isCn()) view->SendMessage("AddBtnElectonicTagAction");
    }
}

Engine::Routine LoadSceneMgr::OnLoadTempEmptyScene() {
    Engine::Debug::Log("开始释放上一个场景的资源");
    // Gives back the previous scene's bundle unless the target is that same scene. Going from
    // city_1 to city_2 unloads city_1; reloading city_1 keeps it, and LoadTargetScene then skips
    // its load.
    if (!_currentScene.empty() && _currentScene != _targetScenePath) {
        if (auto* rm = Resources()) rm->UnloadSceneAsset(_currentScene);
        _currentScene.clear();
    }
    co_await Engine::NextFrame{};
    _isFinishLoadEmpty = true;
    StartCoroutine(LoadTargetScene());
}

Engine::Routine LoadSceneMgr::LoadTargetScene() {
    // Special scenes and runs without bundles leave _currentScene alone, so the next switch has no
    // bundle of theirs to give back.
    if (UseAssetBundle() && !IsSpecScene(_targetScene)) {
        // Switching to the scene already held keeps its one reference (loading it again would
        // add a reference that no later switch gives back).
        if (_currentScene != _targetScenePath) {
            if (auto* rm = Resources()) {
                if (LoadAssetsAsync()) {
                    auto load = rm->LoadSceneAssetAsync(_targetScenePath);
                    co_await std::move(load);
                } else {
                    rm->LoadSceneAsset(_targetScenePath);
                }
            }
        }
        _currentScene = _targetScenePath;
    }
    Debugger::Log("begin load scene async {0}", _targetScene);
    // Kept in a member so that UpdateProcessBar can read the progress; the local copy below keeps
    // the operation alive if the member is reset during the wait.
    _loadSceneOp = Engine::SceneManager::LoadSceneAsync(_targetScene);
    auto op = _loadSceneOp;
    if (op) co_await op;
}

void LoadSceneMgr::Update() {
    if (_startLoadTargetScene) {
        // Cleared before the coroutine starts, so one arrival gives one preload.
        _startLoadTargetScene = false;
        StartCoroutine(LoadTargetSceneAsset());
    }
    // Both run each frame, but each returns at once unless _usingCloud fits it.
    UpdateProcessBar();
    UpdateCloudBar();
}

Engine::Routine LoadSceneMgr::LoadTargetSceneAsset() {
    Debugger::Log("begin pre load assets");
    auto preload = LoadAllPreloadAssets();
    co_await std::move(preload);
    Debugger::Log("finish pre load assets");
    auto enter = EnterTargetScene();
    co_await std::move(enter);
}

Engine::Routine LoadSceneMgr::LoadAllPreloadAssets() {
    Debugger::Log("开始预加载资源");
    _isPreloading = true;
    ResourceManager* rm = Resources();
    const int total = rm ? rm->GetTotalPreloadAssetCnt() : 0;
    // The asynchronous path leaves _isPreloading set across frames, so the bar can follow it. The
    // other path does all its work without yielding, so Update never sees the flag.
    if (LoadAssetsAsync()) {
        if (rm) {
            auto preload = rm->PreloadAsync();
            co_await std::move(preload);
        }
        co_await Engine::NextFrame{};
    } else if (rm) {
        for (int i = 0; i < total; ++i) rm->PreloadOne();
    }
    _isPreloading = false;
    Debugger::Log("load assets done");
}

Engine::Routine LoadSceneMgr::EnterTargetScene() {
    Debugger::Log("begin enter target scene");
    if (auto* rm = Resources()) rm->SetCheckUnuseAssets(true);
    co_await Engine::NextFrame{};
    // Raised last, after the preload and one more frame, since the panel's removal hangs on it.
    _isFinishLoading = true;
}

void LoadSceneMgr::SetBar(float value) {
    _loadingPercent = value;
    if (auto panel = LoadProcess()) panel->SetProcessBar(value);
}

// With the default shares the bar shows 0.1 after the empty scene, 0.1 + 0.5 * 0.3 = 0.25 with the
// target half loaded, and 0.4 + 0.75 * 0.5 = 0.775 with three of four assets preloaded. The
// preload ends at 0.9, and the last step to 1 comes from _isAllFinish.
void LoadSceneMgr::UpdateProcessBar() {
    if (!_isLoading || _usingCloud) return;
    if (_isDestroyLoading && _isProcessBarIdle) {
        if (auto panel = LoadProcess()) {
            Engine::WeakRef<LoadSceneMgr> self(this);
            panel->Finish([self] {
                if (auto* m = self.get()) m->CallHideLoadingProcess();
            });
        }
        LoadSceneEnd();
    }
    if (_isFinishLoadEmpty) {
        SetBar(LOADING_PERCENT_EMPTY);
        _isFinishLoadEmpty = false;
    }
    if (_loadSceneOp && !_loadSceneOp->isDone())
        SetBar(LOADING_PERCENT_EMPTY + _loadSceneOp->progress() * LOADING_PERCENT_SCENE);
    if (_isPreloading) {
        ResourceManager* rm = Resources();
        const int total = rm ? rm->GetTotalPreloadAssetCnt() : 0;
        // No manager also means a total of 0, so this test both avoids the division and keeps rm
        // from being dereferenced when null.
        const float f = total == 0 ? 1.0f : float(rm->GetLoadPreloadAssetCnt()) / float(total);
        SetBar(LOADING_PERCENT_EMPTY + LOADING_PERCENT_SCENE + f * LOADING_PERCENT_PRELOAD);
    }
    // Set below the check that reads it, so the switch ends on a later Update than the one that
    // first sees loading finished.
    if (_isFinishLoading) _isDestroyLoading = true;
    // LoadSceneEnd has already turned Update off, so the full bar is shown in this same pass.
    if (_isAllFinish) SetBar(1);
}

void LoadSceneMgr::UpdateCloudBar() {
    if (!_isLoading || !_usingCloud) return;
    if (_isDestroyLoading && _isProcessBarIdle) {
        // Lua hears of the end before the panel starts to leave, the reverse of the bar's order.
        // _isLoading is still set here, so a StartLoadScene made from that handler is ignored.
        LoadSceneEnd();
        if (auto panel = LoadProcess()) {
            Engine::WeakRef<LoadSceneMgr> self(this);
            panel->Finish([self] {
                if (auto* m = self.get()) m->CallHideLoadingProcess();
            });
        }
    }
    if (_isFinishLoading) _isDestroyLoading = true;
}

void LoadSceneMgr::LoadSceneEnd() {
    set_enabled(false);
    // _currentScene is not cleared with the target: it records the bundle still held, which the
    // next switch must give back.
    _targetScene.clear();
    _targetScenePath.clear();
    // Set before Lua hears of the end: a switch that Lua starts from "OnLoadSceneFinish" clears
    // it again, and must not show a full bar for its whole run.
    _isAllFinish = true;
    CallLua("OnLoadSceneFinish");
}

void LoadSceneMgr::CallHideLoadingProcess() {
    // From here a new switch is accepted, although the panel is still up.
    _isLoading = false;
    StartCoroutine(HideLoadingProcess());
}

Engine::Routine LoadSceneMgr::HideLoadingProcess() {
    co_await Engine::EndOfFrame{};
    co_await Engine::EndOfFrame{};
    _loadSceneOp.reset();
    // A switch begun during the two waits has set _isLoading again; it took over the existing
    // panel in ShowProcess, so the panel must stay.
    if (!_isLoading) HideProcess();
}

void LoadSceneMgr::HideProcess() {
    auto panel = LoadProcess();
    if (!panel) return;
    // Forgotten before Lua is called, so that a switch started from "OnProcessFinish" gets a new
    // panel instead of the one just handed back.
    _loadProcess.reset();
    if (auto* rm = Resources())
        rm->DeSpawnGameObject(panel->gameObject()->shared());
    else
        Engine::Destroy(panel->gameObject()->shared());
    CallLua("OnProcessFinish");
    Engine::Resources::UnloadUnusedAssets();
}

// ---- the panel outside a switch -------------------------------------------------------------

void LoadSceneMgr::ShowProcess(const std::string& texturePath, bool usingCloud,
                               const std::string& rigAnimPath,
                               const std::shared_ptr<Engine::GameObject>& parent,
                               const std::string& effectPath,
                               const std::shared_ptr<Engine::GameObject>& guideRes) {
    if (LoadProcess()) return;  // a panel that exists stays, whatever its kind
    _loadProcess = usingCloud
                       ? GetCloudProcess()
                       : GetBarProcess(texturePath, rigAnimPath, parent, effectPath, guideRes);
}

void LoadSceneMgr::ShowCloudProcess() {
    _loadProcess = GetCloudProcess();
    BeginPanel();
}

// Leaves by the same route as a switch: after the finish callback come two ends of frame, then
// HideProcess with its call to Lua.
void LoadSceneMgr::HideCloudProcess() {
    auto panel = LoadProcess();
    if (!panel) return;
    Engine::WeakRef<LoadSceneMgr> self(this);
    panel->Finish([self] {
        if (auto* m = self.get()) m->CallHideLoadingProcess();
    });
}

void LoadSceneMgr::CheckHideProcess() {
    Engine::Debug::Assert(!_isLoading, "load scene is loading, hide process error");
    // Repeats the assertion as a return, so the panel stays during a switch even if a failed
    // assertion does not stop the call. Otherwise the panel goes at once, without its finish step.
    if (_isLoading) return;
    HideProcess();
}

void LoadSceneMgr::StopPreloadSceneAssets() {
    Debugger::Log("StopPreloadSceneAssets");
    if (auto* rm = Resources()) rm->StopPreloadAssetBundleAsyncByList();
}

std::shared_ptr<LoadProcessBase> LoadSceneMgr::GetBarProcess(
    const std::string& texturePath, const std::string&,
    const std::shared_ptr<Engine::GameObject>& parent, const std::string& effectPath,
    const std::shared_ptr<Engine::GameObject>& guideRes) {
    ResourceManager* rm = Resources();
    if (!rm) throw AssertionError("LoadSceneMgr: no ResourceManager");
    auto go = rm->SpawnGameObject(BAR_ASSET);
    // A null or destroyed parent counts as none, and the panel then becomes a kept root object.
    if (parent && !parent->IsDestroyed()) {
        Engine::Transform* t = go->transform();
        t->SetParent(parent->transform(), false);
        if (auto* rect = dynamic_cast<Engine::RectTransform*>(t)) {
            // Corner anchors at 0 and 1 with a zero size delta make the panel fill its parent at
            // any size.
            rect->set_anchorMin({0, 0});
            rect->set_anchorMax({1, 1});
            rect->set_pivot({0.5f, 0.5f});
            rect->set_sizeDelta({0, 0});
        }
        t->set_localPosition({0, 0, 0});
        t->set_localScale({1, 1, 1});
    } else {
        Engine::DontDestroyOnLoad(go);  // (only a root object can be kept)
    }
    auto bar = go->AddComponent<SceneBarProcess>();
    bar->SetBackGround(texturePath);
    bar->ShowEffect(effectPath);
    bar->SetGuideBackGround(guideRes);
    return bar;
}

// Spawns the same prefab as the bar panel; the component added at the end is what makes it a cloud
// panel. It takes no parent, so the object is always kept across scenes.
std::shared_ptr<LoadProcessBase> LoadSceneMgr::GetCloudProcess() {
    ResourceManager* rm = Resources();
    if (!rm) throw AssertionError("LoadSceneMgr: no ResourceManager");
    auto go = rm->SpawnGameObject(BAR_ASSET);
    Engine::DontDestroyOnLoad(go);
    return go->AddComponent<SceneCloudProcess>();
}

}  // namespace Kiv
