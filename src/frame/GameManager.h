#pragma once
// The entry component: creates the start-up machine (kept in ioo.gameControler), puts itself on
// its blackboard, enters it, and ticks it once per frame. The Back key toggles the quit panel
// while the machine's bool "EscapeListenerOpen" is set.
#include <functional>
#include <memory>
#include <string>

#include "frame/fsm/Machine.h"
#include "util/CompTracker.h"

namespace Kiv {

class GameManager : public CompTracker {
public:
    using MachineFactory = std::function<std::shared_ptr<Creator::FSM::Machine>()>;

    // What the start-up machine is made by: the start-up graph sets its own here; until then (and
    // with an empty factory) a bare machine that has no states.
    static void SetMachineFactory(MachineFactory factory);
    // Whether the engine's Escape key went down this frame; the input module sets it.
    static inline std::function<bool()> backKeyDown;

    // Shows or hides the quit panel (blackboard "quitGameGo") and sets the machine bool
    // "ShowEscapePannel"; without the entry it fails with the blackboard's missing-name error.
    void ShowEscapePannel(bool isShow);
    // The network-delay tip (blackboard "NetWorkDelay"); without the entry a warning is logged.
    void ShowDelayTip(const std::string& content);
    void HideDelayTip();
    // Passes the progress code to the login view (blackboard "LoginView"); without it a warning.
    void SetProcessTip(const std::string& process);

    // Registers the component type and its handlers with the engine (once).
    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Calls the named handler of the component held under `key`, if it is still alive.
    void Forward(const std::string& key, const std::string& method, const std::string& text,
                 bool hasArg);
};

}  // namespace Kiv
