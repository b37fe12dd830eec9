#pragma once
// Base of the start-up machine's states. A step that throws is logged with the state's name and
// answered with the unknown-error dialog: retry runs the step again, quit ends the application,
// so the start-up never hangs silently.
#include <memory>
#include <string>

#include "frame/fsm/IState.h"

namespace Creator::FSM {
class Machine;
}
namespace Engine {
class GameObject;
}

namespace Kiv {

class StartupState : public Creator::FSM::IEnterState, public Creator::FSM::IUpdateState {
public:
    void Enter(Creator::FSM::Machine* controler) final;
    void Update(Creator::FSM::Machine* controler) final;

    static constexpr const char* kNextState = "NextState";

protected:
    virtual void OnEnter(Creator::FSM::Machine& m) = 0;
    virtual void OnUpdate(Creator::FSM::Machine&) {}

    // A new scene object kept across scene loads (the home of one manager).
    static std::shared_ptr<Engine::GameObject> NewKeptObject(const std::string& name);
    // A text of the client's own language table (the text itself when the table is missing).
    static std::string Text(const std::string& text);
    // An instance of a start-up template: from the built-in UI bundle on the blackboard
    // ("pure_res_assetbundle") when bundles are used, else through the resource manager (its UI
    // spawn when `ui`). Throws when there is none.
    static std::shared_ptr<Engine::GameObject> SpawnStartupPrefab(Creator::FSM::Machine& m,
                                                                  const std::string& path, bool ui);

    // Logs the failure with the state's name and offers retry or quit.
    void Fail(Creator::FSM::Machine& m, const std::string& what);
};

}  // namespace Kiv
