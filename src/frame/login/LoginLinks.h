#pragma once
// Links the layers below the frame to the start-up machine and the login screen: the repair
// button's trigger, the updater's version text, and the repair screen's bar and tips.
#include "update/AssetRepair.h"

namespace Kiv {

class LoginLinks {
public:
    // Fills RepairFunction's trigger and the updater's version tip where they are unset; the
    // start-up calls it each time it starts, as tests reset the updater's services.
    static void Link();
    // The repair screen's view: its bar on ProcessBarView.Instance, its tips through
    // GameManager's delay tip.
    static AssetRepairMessage::View RepairView();
};

}  // namespace Kiv
