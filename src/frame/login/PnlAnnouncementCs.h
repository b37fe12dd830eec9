#pragma once
// The announcement panel: fetches the announcement document when it first runs and shows its
// title and content; its close button quits the application.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class Text;
}

namespace Kiv {

class UIButton;

class PnlAnnouncementCs : public Engine::Behaviour {
public:
    static constexpr int kTimeoutSeconds = 5;

    std::string TypeName() const override { return "Kiv.PnlAnnouncementCs"; }

    Engine::WeakRef<Engine::Text> title, content;
    Engine::WeakRef<UIButton> btnClose;
    bool isSetContent = false;

    static void RegisterType();

protected:
    void Start() override;

private:
    Engine::Routine GetAnnouncement();
};

}  // namespace Kiv
