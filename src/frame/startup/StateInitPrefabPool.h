#pragma once
// Creates the object pool on the kept object "PrefabPoolManager" (ioo.prefabPoolManager).
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitPrefabPool : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
