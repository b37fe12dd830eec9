#pragma once
// The login screen's delay tip: one text under the object "Nego_NetworkDelay" that the start-up
// shows while a slow step runs (through GameManager's ShowDelayTip and HideDelayTip).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"  // tips() below reads the reference

namespace Kiv {

class NetWorkDelay : public Engine::Behaviour {
public:
    static constexpr const char* kTipsName = "TxtC_NetworkDelayTips";

    std::string TypeName() const override { return "Kiv.NetWorkDelay"; }

    // Finds the child "TxtC_NetworkDelayTips" and its text; later calls keep what was found.
    void InitUi();
    // Activates the tip's object and shows the text.
    void ShowDelayTip(const std::string& content);
    // Deactivates the tip's object and clears the text.
    void HideDelayTip();

    // The text found by InitUi (none before, or when the template lacks it).
    Engine::Text* tips() const;

    // Registers the type and its "ShowDelayTip" / "HideDelayTip" handlers (once).
    static void RegisterType();

private:
    bool _initialised = false;
    Engine::WeakRef<Engine::Text> _tips;
};

}  // namespace Kiv
