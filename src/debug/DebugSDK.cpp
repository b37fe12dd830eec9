#include "debug/DebugSDK.h"

#include "debug/DebugDraw.h"

namespace Kiv {

namespace {
std::shared_ptr<DebugSDK>& Slot() {
    static std::shared_ptr<DebugSDK> page;
    return page;
}
}  // namespace

DebugSDK::DebugSDK() {
    mModule = "SDK";
}

std::shared_ptr<DebugSDK> DebugSDK::Ins() {
    auto& page = Slot();
    if (!page) {
        page = std::make_shared<DebugSDK>();
        page->Init();
    }
    return page;
}

std::shared_ptr<DebugSDK> DebugSDK::Peek() {
    return Slot();
}

void DebugSDK::Drop() {
    Slot().reset();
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
