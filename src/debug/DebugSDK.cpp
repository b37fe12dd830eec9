/*
 * Keeps the latest SDK message and shows it as one entry, each new text replacing the one before.
 */
#include "debug/DebugSDK.h"

#include "debug/DebugDraw.h"

namespace Kiv {

DebugSDK::DebugSDK() {
    mModule = "SDK";
}

void DebugSDK::SetMsg(const std::string& msg) {
    _msg = msg;
    SetDirty(true);
    if (DebugDraw* console = DebugDraw::Ins()) console->SetDirty();
}

void DebugSDK::UpdateLogic() {
    DebugBase::UpdateLogic();
    mLogList.push_back(_msg);
}

}  // namespace Kiv
