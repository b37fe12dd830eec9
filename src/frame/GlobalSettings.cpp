/*
 * Implements the settings that need more than a plain assignment: the quality flag, which notifies
 * scene objects when it changes, and the server clock, which runs on from its last given value.
 */
#include "frame/GlobalSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Kiv {

void GlobalSettings::SetHighQuality(bool isHigh) {
    if (isHigh == _highQuality) return;
    // Stored before the broadcast, so a handler that asks IsHighQuality gets the new value.
    _highQuality = isHigh;
    for (auto& go : Engine::GameObject::FindGameObjectsWithTag("QualityEffect"))
        go->BroadcastMessage("SetQuality", Engine::Value(isHigh),
                             Engine::SendMessageOptions::DontRequireReceiver);
}

void GlobalSettings::SetServerTm(double tm) {
    _serverTm = tm;
    _serverTmRealtime = Engine::Time::realtimeSinceStartupAsDouble();
}

double GlobalSettings::GetServerTm() {
    // Given 1000 at real time 20, a call at 25 returns 1005.
    return _serverTm + (Engine::Time::realtimeSinceStartupAsDouble() - _serverTmRealtime);
}

void GlobalSettings::Reset() {
    // Assigned directly, without the quality broadcast.
    UserName = Uid = Password = ExtData = Guid = LoginData = UpdateInfo = PushToken = ServerList =
        LatestHostIds = std::nullopt;
    AuthType = ServerIndex = IsBindPhone = IsNewUser = IsReLogin = IsRealName = LoginNoNet = 0;
    HasSetPK = ServerMaintain = false;
    _highQuality = true;
    _serverTm = _serverTmRealtime = 0;
}

}  // namespace Kiv
