// The Lua face of the scene loader and its loading panels.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "resources/scene/LoadProcessBase.h"
#include "resources/scene/LoadSceneMgr.h"
#include "resources/scene/SceneBarProcess.h"
#include "resources/scene/SceneCloudProcess.h"

// Types are bound base first: the scene loader, then LoadProcessBase, then the bar and cloud
// panels that name it as their base. Plain methods are bound as member pointers, while lambdas
// stand in wherever Lua may leave an argument out or pass a function.
KIV_LUA_BINDINGS(resources_scene) {
    using Engine::LuaClass;
    using Kiv::LoadProcessBase;
    using Kiv::LoadSceneMgr;
    using GoPtr = std::shared_ptr<Engine::GameObject>;
    // Native type registration comes before any Lua class is declared, so the classes below refer
    // to types the engine already knows.
    LoadSceneMgr::RegisterTypes();

    LuaClass<LoadSceneMgr>(lua, "Kiv.LoadSceneMgr")
        .Base<Engine::Behaviour>()
        .StaticProperty("Instance", [] { return LoadSceneMgr::Instance(); })
        .Method(
            "StartLoadScene",
            [](LoadSceneMgr& m, const std::string& sceneName, std::optional<std::string> texture,
               std::optional<bool> usingCloud, std::optional<std::string> rigAnimPath, GoPtr parent,
               std::optional<std::string> effectPath, GoPtr guideRes) {
                // Missing strings become "" and a missing usingCloud becomes false, while parent
                // and guideRes are passed on unchanged. A call giving only the scene name "Town"
                // thus arrives as "Town", "", false, "", with "" again for the effect path.
                m.StartLoadScene(sceneName, texture.value_or(""), usingCloud.value_or(false),
                                 rigAnimPath.value_or(""), parent, effectPath.value_or(""),
                                 guideRes);
            })
        .Method("StartLoadEmptyScene", &LoadSceneMgr::StartLoadEmptyScene)
        .Method("ShowProcess",
                [](LoadSceneMgr& m, std::optional<std::string> texture, bool usingCloud,
                   std::optional<std::string> rigAnimPath, GoPtr parent,
                   std::optional<std::string> effectPath, GoPtr guideRes) {
                    // Here usingCloud is a plain bool, unlike in StartLoadScene, so Lua has to
                    // choose between bar and cloud; only the three strings have defaults.
                    m.ShowProcess(texture.value_or(""), usingCloud, rigAnimPath.value_or(""),
                                  parent, effectPath.value_or(""), guideRes);
                })
        .Method("ShowCloudProcess", &LoadSceneMgr::ShowCloudProcess)
        .Method("HideCloudProcess", &LoadSceneMgr::HideCloudProcess)
        .Method("CheckHideProcess", &LoadSceneMgr::CheckHideProcess)
        .Method("SetProcessBarIdle", &LoadSceneMgr::SetProcessBarIdle)
        .Method("AddPreLoadRes", &LoadSceneMgr::AddPreLoadRes)
        .Method("PreloadSceneAssets", &LoadSceneMgr::PreloadSceneAssets)
        .Method("StopPreloadSceneAssets", &LoadSceneMgr::StopPreloadSceneAssets)
        .Method("GetActiveSceneName",
                [](LoadSceneMgr&) { return LoadSceneMgr::GetActiveSceneName(); })
        .Method("LoadSceneBegin", &LoadSceneMgr::LoadSceneBegin)
        .Method("OnLevelLoadTargetScene", &LoadSceneMgr::OnLevelLoadTargetScene)
        .Property("isLoading", &LoadSceneMgr::isLoading)
        .Property("LoadProcess", &LoadSceneMgr::LoadProcess)
        .Property("targetScenePath", [](const LoadSceneMgr& m) { return m.targetScenePath(); })
        .Constant("BAR_ASSET", std::string(LoadSceneMgr::BAR_ASSET))
        .Constant("kTempEmptySceneName", std::string(LoadSceneMgr::kTempEmptySceneName));

    // Lua functions given as callbacks are called once when the animation (or nothing) ends.
    auto action = [](std::optional<Engine::LuaFunction> fn) -> LoadProcessBase::Action {
        // Both nil and an empty function handle turn into an empty Action. The panels test the
        // Action before calling it, so a Lua caller that does not care about the end can leave the
        // callback out.
        if (!fn || !*fn) return nullptr;
        // The handle is captured by value because the call usually comes many frames later, from a
        // clip event, when the arguments of this binding call are long gone.
        return [f = *fn] { f.Call<void>(); };
    };
    // Begin, Finish and SetProcessBar are virtual, so Lua code holding only a LoadProcessBase
    // still reaches the override of the actual panel. A script can drive the bar and the cloud
    // through the same calls.
    LuaClass<LoadProcessBase>(lua, "Kiv.LoadProcessBase")
        .Base<Engine::Behaviour>()
        .Method("Begin", [action](LoadProcessBase& p,
                                  std::optional<Engine::LuaFunction> cb) { p.Begin(action(cb)); })
        .Method("Finish", [action](LoadProcessBase& p,
                                   std::optional<Engine::LuaFunction> cb) { p.Finish(action(cb)); })
        .Method("SetProcessBar", &LoadProcessBase::SetProcessBar)
        // The bar value reaches the Lua function as its one argument.
        .Method(
            "SetProcessBarChangeCallBack",
            [](LoadProcessBase& p, std::optional<Engine::LuaFunction> fn) {
                // Passing nil removes the current listener instead of installing a wrapper around
                // nothing.
                if (!fn || !*fn) {
                    p.SetProcessBarChangeCallBack(nullptr);
                    return;
                }
                // The native callback takes a list of values, and this wrapper unpacks it for Lua,
                // keeping its own copy of the function handle for as long as the listener is
                // installed.
                p.SetProcessBarChangeCallBack([f = *fn](const std::vector<Engine::Value>& args) {
                    // Indexing an empty vector is undefined, so a notification without values
                    // becomes a call without arguments.
                    if (args.empty())
                        f.Call<void>();
                    else
                        f.Call<void>(args[0]);
                });
            })
        .Property("isPlayingBeginAnim", &LoadProcessBase::isPlayingBeginAnim)
        .Property("isPlayingFinishAnim", &LoadProcessBase::isPlayingFinishAnim);

    // Only what the bar adds is listed; Begin, Finish and the progress calls come from the base.
    // Destroy is the panel's own method, which drops references to its parts and does not itself
    // remove the game object.
    LuaClass<Kiv::SceneBarProcess>(lua, "Kiv.SceneBarProcess")
        .Base<LoadProcessBase>()
        .Method("SetBackGround", &Kiv::SceneBarProcess::SetBackGround)
        .Method("ShowEffect", &Kiv::SceneBarProcess::ShowEffect)
        .Method("SetGuideBackGround", &Kiv::SceneBarProcess::SetGuideBackGround)
        .Method("SetTips", &Kiv::SceneBarProcess::SetTips)
        .Method("UpdateTips", &Kiv::SceneBarProcess::UpdateTips)
        .Method("PlayLoadAnim", &Kiv::SceneBarProcess::PlayLoadAnim)
        .Method("Destroy", &Kiv::SceneBarProcess::Destroy);

    // PlayCloudAnimation takes true for the quit clip and false for the enter clip. It installs no
    // callback, so one left by an earlier Begin or Finish still runs when the matching clip ends.
    LuaClass<Kiv::SceneCloudProcess>(lua, "Kiv.SceneCloudProcess")
        .Base<LoadProcessBase>()
        .Method("PlayCloudAnimation", &Kiv::SceneCloudProcess::PlayCloudAnimation);
}
