/*
 * Drives the start-up machine through the component's life: Awake creates, publishes and enters
 * it, Update ticks it, and OnDestroy exits and unpublishes it. The machine is not kept in a field;
 * each method fetches it from ioo and copes with its absence. The tip methods share Forward, which
 * finds a receiver on the machine's blackboard and calls its handler by name.
 */
#include "frame/GameManager.h"

#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "frame/ioo.h"
#include "util/Debugger.h"

namespace Kiv {

using Creator::FSM::Machine;

namespace {
GameManager::MachineFactory& Factory() {
    // A function-local static is built on first use, so a factory can be set even from another
    // file's static initialiser.
    static GameManager::MachineFactory factory;
    return factory;
}
}  // namespace

void GameManager::SetMachineFactory(MachineFactory factory) {
    Factory() = std::move(factory);
}

void GameManager::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The base goes first, since the second registration names it as the parent.
        Engine::TypeRegistry::Get().Register<CompTracker, Engine::Behaviour>("Kiv.CompTracker");
        Engine::TypeRegistry::Get().Register<GameManager, CompTracker>("Kiv.GameManager");
    });
}

void GameManager::Awake() {
    auto machine = Factory() ? Factory()() : nullptr;
    // Reached both without a factory and when the factory returns null.
    if (!machine) machine = std::make_shared<Machine>();
    // The machine is published and its blackboard filled before Enter, so the first state can
    // already find them.
    ioo::set_gameControler(machine);
    auto self = std::static_pointer_cast<GameManager>(shared_from_this());
    machine->blackboard().AddData("GameManager", self);
    machine->blackboard().AddData("GameManagerGo", gameObject()->shared());
    machine->Enter(nullptr);
}

void GameManager::Update() {
    auto machine = ioo::gameControler();
    if (!machine) return;
    machine->Update(nullptr);
    // Read after the tick, so a state that opens the listener takes effect in the same frame. The
    // test of backKeyDown itself is needed because calling an empty std::function throws.
    if (machine->GetBool("EscapeListenerOpen", false) && backKeyDown && backKeyDown())
        ShowEscapePannel(!machine->GetBool("ShowEscapePannel", false));
}

void GameManager::OnDestroy() {
    // Exit runs while the slot is still set, so states that are leaving can reach the machine
    // through ioo.
    if (auto machine = ioo::gameControler()) machine->Exit(nullptr);
    ioo::set_gameControler(nullptr);
}

void GameManager::ShowEscapePannel(bool isShow) {
    auto machine = ioo::gameControler();
    if (!machine) return;
    auto panel = machine->blackboard().GetData<std::shared_ptr<Engine::GameObject>>("quitGameGo");
    if (Engine::IsAlive(panel)) panel->SetActive(isShow);
    // Set even if the panel has been destroyed, so the next Back press still toggles from the
    // right value.
    machine->SetBool("ShowEscapePannel", isShow);
}

void GameManager::Forward(const std::string& key, const std::string& method,
                          const std::string& text, bool hasArg) {
    auto machine = ioo::gameControler();
    if (!machine || !machine->blackboard().HasData(key)) {
        Debugger::LogWarning("GameManager.{0}: no \"{1}\" on the blackboard", method, key);
        return;
    }
    auto target = machine->blackboard().GetData<std::shared_ptr<Engine::Object>>(key);
    // A receiver that was destroyed is skipped silently, unlike a missing entry or handler, which
    // logs a warning.
    if (!Engine::IsAlive(target)) return;
    // The receivers (the delay tip, the login view) declare these handlers by name.
    const auto* handler = Engine::TypeRegistry::Get().InfoOf(typeid(*target)).FindMessage(method);
    if (!handler) {
        Debugger::LogWarning("GameManager: {0} has no handler {1}", target->TypeName(), method);
        return;
    }
    (*handler)(*target, hasArg ? Engine::Value(text) : Engine::Value());
}

void GameManager::ShowDelayTip(const std::string& content) {
    Forward("NetWorkDelay", "ShowDelayTip", content, true);
}
void GameManager::HideDelayTip() {
    // With hasArg false the handler gets an empty Value, not an empty string.
    Forward("NetWorkDelay", "HideDelayTip", {}, false);
}
void GameManager::SetProcessTip(const std::string& process) {
    Forward("LoginView", "SetLoginProcess", process, true);
}

}  // namespace Kiv
