#pragma once
// The partner SDK of this build: the operations the partner supports call methods of the host's
// current activity; everything else keeps the base's defaults.
#include <memory>
#include <string>

#include "platform/KSDKBase.h"

namespace DruSDK {

class DruManager : public KivSDK::KSDKBase {
public:
    // Created on first use.
    static std::shared_ptr<DruManager> Instance();

    // The host class that registers where SDK answers go.
    static constexpr const char* kCallbackClass = "com.kiv.game.utils.SDKCallback";

    void InitWithVerify(bool isVerify) override;
    void SetObjectName(const std::string& objectName, const std::string& methodName) override;
    void DoLogin() override;
    bool Logout() override;
    // Logs the user out whatever the flag.
    bool SwitchUser(bool flag) override;
    void LogDruCustomEvent(const std::string& eventName, const std::string& jsonStr) override;
    bool IsSupportLogout() override;
    bool IsSupportAccountCenter() override;
    void ShowAccountCenter() override;
    void BindUser() override;
    void ExitGame() override;
    void MarketScore() override;
    bool IsSupportForum() override;
    void ShowForum() override;
};

}  // namespace DruSDK
