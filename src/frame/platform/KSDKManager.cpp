#include "frame/platform/KSDKManager.h"

namespace Kiv {

void KSDKManager::BindImplementation(std::shared_ptr<KSdkImplementation> impl) {
    _impl = std::move(impl);
}

void KSDKManager::LogEvent(int eventType) {
    if (_impl) _impl->LogEvent(eventType);
}

int KSDKManager::GetPlatformChannelId() {
    return _impl ? _impl->GetPlatformChannelId() : -1;
}

std::string KSDKManager::GetTESKChannelId() {
    return _impl ? _impl->GetTESKChannelId() : "-1";
}

}  // namespace Kiv
