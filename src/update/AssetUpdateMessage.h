#pragma once
// The update screen as far as the start-up needs it, on the login background's
// "Nego_ProcessBar": BeginUpdate starts the hot update against the remote root, each frame the
// screen follows the shared progress, and `isDone` tells the start-up that the update is over.
// The progress bar, the tips, the mobile-data question and the story page are not built yet;
// errors go to `errorView`, whose answer continues the run at the failed step.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "update/UpdateError.h"

namespace Kiv {

class AssetUpdateMessage : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.AssetUpdateMessage"; }

    // Shows an update error; the screen calls `retry` when the player asks to go on. Empty: the
    // error is logged and the update waits.
    using ErrorView = std::function<void(UpdateError error, const std::string& errorName,
                                         std::function<void()> retry)>;
    static inline ErrorView errorView;
    // Analytics events of the update ("preload", id); empty: none.
    static inline std::function<void(const std::string&, const std::string&)> logEvent;

    void BeginUpdate();

    bool isDone = false;
    bool isUpdating = false;

    static void RegisterType();

protected:
    void Update() override;

private:
    void OnError();
};

}  // namespace Kiv
