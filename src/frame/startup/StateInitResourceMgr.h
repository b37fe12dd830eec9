#pragma once
// Creates the resource manager on the kept object "ResourceManager" (ioo.resourceManager),
// searching the download root first. Its lists are read later, after the hot update.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitResourceMgr : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
