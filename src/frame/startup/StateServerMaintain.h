#pragma once
// The servers are in maintenance: the dialog quits. No transition leads here.
#include "frame/startup/StartupErrorState.h"

namespace Kiv {

class StateServerMaintain : public StartupErrorState {
protected:
    Dialog dialog() const override;
};

}  // namespace Kiv
