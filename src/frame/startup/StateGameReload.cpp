/*
 * Tears the running game down and loads the scene named on the blackboard. OnEnter does the
 * teardown, blackens the main camera and starts the load as a coroutine, whose outcome comes back
 * through isDone and _failed. OnUpdate polls these and either moves on or throws, which brings up
 * the base class's retry dialog. Exit puts the saved camera colour back.
 */
#include "frame/startup/StateGameReload.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Color.h"
#include "frame/Const.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "frame/lua/LuaEngine.h"
#include "net/NetworkManager.h"
#include "resources/ResourceManager.h"
#include "ui/UIEventListenerManager.h"
#include "util/CoroutineTask.h"

namespace Kiv {

namespace {

// Matches the whole object name exactly against StateGameReload::filters.
bool Spared(const std::string& name) {
    const auto& f = StateGameReload::filters;
    return std::find(f.begin(), f.end(), name) != f.end();
}

// One frame later, the scene by name in place of the loaded ones.
Engine::Routine LoadScene(std::string name, std::shared_ptr<bool> failed) {
    co_await Engine::NextFrame{};
    auto op = Engine::SceneManager::LoadSceneAsync(name);
    // A null operation means that the load did not start. The shared flag has to carry this, since
    // the coroutine ends normally either way.
    if (!op) {
        *failed = true;
        co_return;
    }
    while (!op->isDone()) co_await Engine::NextFrame{};
}

}  // namespace

void StateGameReload::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("038");
    isDone = false;
    _reported = false;
    // Each entry gets a new flag, shared with its own coroutine and callback, so a load left over
    // from an earlier entry cannot mark this one as failed.
    _failed = std::make_shared<bool>(false);
    auto& board = m.blackboard();

    if (Const::UseAssetBundle) {
        for (const std::string& key : board.Keys()) {
            std::any value;
            if (!board.TryGetValue(key, value)) continue;
            // The pointer form of any_cast gives null for an entry of another type instead of
            // throwing, so other kinds of blackboard values are passed over.
            auto* object = std::any_cast<std::shared_ptr<Engine::Object>>(&value);
            auto bundle =
                object ? std::dynamic_pointer_cast<Engine::AssetBundle>(*object) : nullptr;
            if (bundle && bundle->isLoaded()) bundle->Unload(true);
        }
    }
    if (auto lua = ioo::luaEngine()) {
        lua->GCCollect();
        lua->RemoveLuaLooper();
    }
    if (auto* ui = UIEventListenerManager::InstanceIfAny()) ui->ClearCommonClickCallback();
    if (auto net = ioo::networkManager()) net->Logout();
    if (auto resources = ioo::resourceManager()) resources->StopAllCoroutines();

    for (Engine::GameObject* go : Engine::Runtime::Current().ActiveObjects())
        if (!Spared(go->name())) Engine::Destroy(go);

    // Cleared first, so that if no camera is found this time, Exit doesn't recolour one remembered
    // from an earlier visit.
    MainCamera.reset();
    if (auto go = Engine::GameObject::Find("MainCamera")) {
        if (auto camera = go->GetComponent<Engine::Camera>()) {
            MainCamera = Engine::WeakRef<Engine::Camera>(camera);
            color = camera->backgroundColor;
            camera->backgroundColor = Engine::Color(0, 0, 0, 1);
        }
    }

    const std::string sceneName = board.GetData<std::string>("sceneName");
    Engine::WeakRef<Creator::FSM::Machine> machine(&m);
    // A failed load is reported (and retried through the dialog), never walked past.
    CoroutineTask::Create(LoadScene(sceneName, _failed), [this, machine, failed = _failed](bool) {
        // The machine is tested before isDone is written, because the state belongs to it and may
        // be gone when the load ends.
        if (machine.get() && !*failed) isDone = true;
    });
    _failure = "cannot load the scene " + sceneName;
}

void StateGameReload::OnUpdate(Creator::FSM::Machine& m) {
    // The exception ends in StartupState::Fail; a retry then runs OnEnter, which clears _reported
    // and starts a new load.
    if (_failed && *_failed && !_reported) {
        _reported = true;  // once: the dialog stays until a retry enters again
        throw std::runtime_error(_failure);
    }
    if (isDone) m.SetTrigger(kNextState);
}

void StateGameReload::Exit(Creator::FSM::Machine*) {
    // The weak reference gives null if the camera was destroyed in the meantime, and then there is
    // nothing to restore.
    if (Engine::Camera* camera = MainCamera.get()) camera->backgroundColor = color;
}

}  // namespace Kiv
