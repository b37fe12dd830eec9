#pragma once
// Links the layers below the frame to the start-up machine and the login screen: the repair
// button's trigger, the updater's version text, and the repair and update screens' views.
#include "update/AssetRepair.h"
#include "update/AssetUpdateMessage.h"

namespace Kiv {

class LoginLinks {
public:
    // Fills RepairFunction's trigger and the updater's version tip where they are unset; the
    // start-up calls it each time it starts, as tests reset the updater's services.
    static void Link();
    // The repair screen's view: its bar on ProcessBarView.Instance, its tips through
    // GameManager's delay tip.
    static AssetRepairMessage::View RepairView();
    // The update screen's view: its codes and tips on the login view through GameManager, its
    // bar on ProcessBarView.Instance, texts through I18nTool, the UI bundle of the start-up and
    // the story mask's dissolve.
    static AssetUpdateMessage::View UpdateView();
};

}  // namespace Kiv
