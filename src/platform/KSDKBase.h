#pragma once
// One partner SDK as the client sees it. Every operation has a do-nothing default, so an
// implementation overrides only what its partner offers.
#include <functional>
#include <map>
#include <string>

namespace KivSDK {

enum class EPartnerCorp : int {
    None = 0,
    Pallan = 1000,
    Orrin = 1001,
    Tesk = 1002,
    MarvoOversea = 1003,
    BrindaIOS = 1004,
    BrindaAndroid = 1005,
    CalderAndroid = 1006,
    CalderIOS = 1007,
    ZemIOS = 1008,
    ZemAndroid = 1009,
    Tesk2 = 2000,
    Count = 2001,
};

class KSDKBase {
public:
    using Callback = std::function<void(const std::string&)>;

    virtual ~KSDKBase() = default;

    // Where the implementation hands the SDK's answers; set by the manager.
    Callback _KSdkCallback;

    // life cycle
    virtual bool IsInitFinish() { return true; }
    virtual void Init() {}
    virtual void InitWithVerify(bool /*isVerify*/) {}
    virtual void Destroy() { _KSdkCallback = nullptr; }
    virtual void Update() {}
    // registration
    virtual void SetObjectName(const std::string& /*objectName*/,
                               const std::string& /*methodName*/) {}
    virtual void SetCustomUserId(const std::string& /*customUserId*/) {}
    // login
    virtual void DoLogin() {}
    virtual void Login(int /*flag*/) {}
    virtual void ReLogin() {}
    virtual void GuestLogin() {}
    virtual void BindResult(bool /*isSuccess*/) {}
    // account state
    virtual bool Logout() { return false; }
    virtual bool IsGuestMode() { return false; }
    virtual bool SwitchUser(bool /*flag*/) { return false; }
    // account views
    virtual void ChooseUser() {}
    virtual void BindUser() {}
    virtual void ShowPersonView() {}
    virtual bool HasCheckRealName() { return false; }
    virtual void CheckBindPhone() {}
    virtual void BindPhone() {}
    // identity
    virtual int GetPlatformChannelId() { return -1; }
    virtual std::string GetTESKChannelId() { return "-1"; }
    virtual std::string GetChannelId() { return "-1"; }
    virtual std::string GetAccessToken() { return ""; }
    virtual std::string GetOpenId() { return ""; }
    virtual std::string GetPf() { return ""; }
    virtual std::string GetPfKey() { return ""; }
    virtual std::string GetExtraInfo() { return ""; }
    virtual int GetAuthType() { return -1; }
    // host events
    virtual void SetLifeListener() {}
    virtual void OnKSDKCallbackFromPlatform(const std::string& /*jsonstr*/) {}
    // progress events
    virtual void LogFtue(int /*step*/) {}
    virtual void LogTutorialComplete() {}
    virtual void LogLevel(int /*level*/, const std::string& /*levelType*/) {}
    virtual void LogIapPurchase(const std::string& /*productId*/, float /*val*/,
                                const std::string& /*currency*/, const std::string& /*receipt*/) {}
    virtual void LogViPurchase(const std::string& /*productId*/, float /*val*/,
                               const std::string& /*currency*/, int /*qty*/,
                               const std::string& /*tag*/) {}
    virtual void LogPatchComplete() {}
    virtual void LogPatchEvent(const std::string& /*eventName*/,
                               const std::map<std::string, std::string>& /*eventValues*/) {}
    // help
    virtual void ShowFAQs(const std::string& /*jsonStr*/) {}
    virtual void ShowConversation(const std::string& /*jsonStr*/) {}
    virtual void SetLanguage(const std::string& /*locale*/) {}
    // custom events
    virtual void LogRole(int /*eventType*/, const std::string& /*data*/) {}
    virtual void LogEvent(int /*evnetType*/) {}
    virtual void LogCustomEvent(const std::string& /*eventName*/, const std::string& /*jsonStr*/) {}
    virtual void LogDruCustomEvent(const std::string& /*eventName*/,
                                   const std::string& /*jsonStr*/) {}
    // partner features
    virtual bool IsSupportLogout() { return false; }
    virtual bool IsSupportAccountCenter() { return false; }
    virtual void ShowAccountCenter() {}
    virtual void ExitGame() {}
    virtual void MarketScore() {}
    virtual bool IsSupportForum() { return false; }
    virtual void ShowForum() {}
    virtual void Share(const std::string& /*jsonstr*/) {}

    // Launch milestones; no partner of this build listens to them.
    static void LogEventAfterLaunchScreen() {}
    static void LogEventBeforeGameInitialize() {}
    static void LogEventFinishGameInitialize() {}
    static void LogEventFinishGameLoginSuccess() {}
};

}  // namespace KivSDK
