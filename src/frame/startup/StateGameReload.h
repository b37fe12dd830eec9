#pragma once
// The game reload: everything but the kept objects (`filters`) is destroyed, the scene of
// the blackboard's "sceneName" is loaded, and the machine walks the start-up again, which
// creates the managers and a new Lua state.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateGameReload : public StartupState, public Creator::FSM::IExitState {
public:
    void Exit(Creator::FSM::Machine* controler) override;

protected:
    void OnEnter(Creator::FSM::Machine& m) override;
    void OnUpdate(Creator::FSM::Machine& m) override;

public:
    // The names a reload spares (the last one is the audio middleware's runtime object).
    static inline std::vector<std::string> filters = {"GameManager",
                                                      "MainCamera",
                                                      "EventSystem",
                                                      "CoroutineManager",
                                                      "AudioMiddlewareRuntime",
                                                      "HerdAnimationMgr"};

    bool isDone = false;
    Engine::WeakRef<Engine::Camera> MainCamera;
    Engine::Color color;  // the camera's background colour before the reload

private:
    std::shared_ptr<bool> _failed;
    bool _reported = false;  // the failure has been raised to the dialog
    std::string _failure;
};

}  // namespace Kiv
