/*
 * Guards the Enter and Update of a start-up step, so that an exception thrown by OnEnter or
 * OnUpdate ends in Fail, which logs it and shows a retry-or-quit dialog. Derived steps can
 * therefore report trouble simply by throwing, as SpawnStartupPrefab does. The other helpers
 * create kept objects and translate texts.
 */
#include "frame/startup/StartupState.h"

#include <exception>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetType.h"
#include "engine/core/Template.h"
#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "platform/PlatformDialog.h"
#include "frame/Const.h"
#include "frame/startup/I18nTool.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "util/GameObjectExtensions.h"

namespace Kiv {

namespace {
std::string Tr(const std::string& text) {
    return I18nTool::TEXTWithoutLuaOrSource(text);
}
}  // namespace

std::shared_ptr<Engine::GameObject> StartupState::NewKeptObject(const std::string& name) {
    auto go = Engine::GameObject::Create(name);
    GameObjectExtensions::DontDestroyOnLoad(go.get());
    return go;
}

std::string StartupState::Text(const std::string& text) {
    return Tr(text);
}

std::shared_ptr<Engine::GameObject> StartupState::SpawnStartupPrefab(Creator::FSM::Machine& m,
                                                                     const std::string& path,
                                                                     bool ui) {
    std::shared_ptr<Engine::GameObject> instance;
    // Only one source is asked, with no fallback to the other. In bundle mode `ui` has no effect,
    // and a null bundle, a missing asset or one that is not a Template leaves the instance empty,
    // which ends in the throw below.
    if (Const::UseAssetBundle) {
        auto bundle =
            m.blackboard().GetData<std::shared_ptr<Engine::AssetBundle>>("pure_res_assetbundle");
        auto templ = bundle ? std::dynamic_pointer_cast<Engine::Template>(
                                  bundle->LoadAsset(path, Engine::AssetTypes::GameObject()))
                            : nullptr;
        if (templ) instance = Engine::Instantiate(*templ);
    } else if (auto* resources = ResourceManager::Instance()) {
        instance = ui ? resources->SpawnUIGameObject(path) : resources->SpawnGameObject(path);
    }
    if (!instance) throw std::runtime_error("no template " + path);
    return instance;
}

// Retry calls this again from the start, so an OnEnter that can throw halfway must cope with the
// work it has already done. Exceptions not derived from std::exception pass through.
void StartupState::Enter(Creator::FSM::Machine* controler) {
    try {
        OnEnter(*controler);
    } catch (const std::exception& e) {
        Fail(*controler, e.what());
    }
}

// A failure here is also retried through Enter, not by repeating the update. An OnUpdate that
// throws on every call would bring up the dialog each time, so a lasting failure needs a flag such
// as the one in StateGameReload.
void StartupState::Update(Creator::FSM::Machine* controler) {
    try {
        OnUpdate(*controler);
    } catch (const std::exception& e) {
        Fail(*controler, e.what());
    }
}

void StartupState::Fail(Creator::FSM::Machine& m, const std::string& what) {
    Debugger::LogError("{0} failed: {1}", Creator::FSM::ShortTypeName(*this), what);
    PlatformDialog::SetButtonLabel(Tr("重试"), Tr("退出游戏"));
    // The machine owns its states: while it lives and still rests here, `this` is valid.
    Engine::WeakRef<Creator::FSM::Machine> machine(&m);
    PlatformDialog::Show(
        Tr("连接错误"), Tr("无法连接服务器，请检查您的网络连接后再次尝试"),
        PlatformDialog::Type::OKCancel,
        [this, machine] {
            Creator::FSM::Machine* live = machine.get();
            // The order of the tests matters: `this` may be used only once the machine is known to
            // live. A press after the machine has moved to another state is ignored.
            if (live && live->CurState().get() == static_cast<Creator::FSM::IState*>(this))
                Enter(live);
        },
        [] { Engine::Application::Quit(); });
}

}  // namespace Kiv
