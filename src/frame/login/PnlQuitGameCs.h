#pragma once
// The quit confirmation panel ("quitgame_root"), which the Back key toggles: cancel and close
// hide it again, confirm quits the application. Its texts are translated unless the device
// speaks simplified Chinese.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace Kiv {

class UIButton;

class PnlQuitGameCs : public Engine::Behaviour {
public:
    static constexpr const char* kName = "quitgame_root";

    std::string TypeName() const override { return "Kiv.PnlQuitGameCs"; }

    Engine::WeakRef<UIButton> btnCancel, btnSure, btnClose;
    Engine::WeakRef<Engine::Text> title, content, sure, cancel;

    // The panel built in code, inactive (as the start-up keeps it until the Back key).
    static std::shared_ptr<Engine::GameObject> CreateDefault();

    static void RegisterType();

protected:
    void Start() override;
};

}  // namespace Kiv
