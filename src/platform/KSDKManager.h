#pragma once
// The partner SDK bridge: the component through which the start-up and Lua reach the partner's
// account, login, event and forum services in the host application. It forwards every call to
// one implementation and answers fixed defaults without one; the host's answers arrive as texts
// sent to this component's object and go on to the callbacks set by Lua or the start-up.
//
// The implementation and the registered object name belong to the bridge, not to one component:
// an implementation bound before the start-up creates the component is kept (tests bind one),
// and the operations that need nothing else are static.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "platform/KSDKBase.h"

namespace Kiv {

class KSDKManager : public Engine::Behaviour {
public:
    using Callback = std::function<void(const std::string&)>;

    std::string TypeName() const override { return "Kiv.KSDKManager"; }
    static void RegisterType();

    // The live component; null before the start-up created it or after it was destroyed.
    static KSDKManager* Instance();

    // The implementation, now and for every component created later (instead of DruManager);
    // a destroyed component drops the implementation but not the binding. Null unbinds.
    static void BindImplementation(std::shared_ptr<KivSDK::KSDKBase> impl);
    static const std::shared_ptr<KivSDK::KSDKBase>& implementation() { return _kivSdk; }

    // The update information's verify-app-version flag, which Init passes on; the start-up
    // links it (false while unlinked).
    static inline std::function<bool()> isVerifyAppVersion;

    KivSDK::EPartnerCorp PartnerCorp() const { return _partnerCorp; }
    void SetPartnerCorp(KivSDK::EPartnerCorp corp) { _partnerCorp = corp; }

    // Every SDK answer, and the permission and share answers.
    Callback _KSdkCallback;
    Callback _KOtherCallback;

    // InitWithVerify, then the implementation's answers come to OnKSDKCallbackFromPlatform.
    void Init();
    static bool IsInitFinish();

    // Stores the name and registers it with the method "OnKSDKCallbackFromPlatform".
    static void SetObjectName(const std::string& objectName);
    static const std::string& objectName() { return _objectName; }

    // The login family logs "... failed because sdk did not init" without an implementation.
    static void DoLogin();
    static void ReLogin();
    static void GuestLogin();
    static void BindResult(bool isSuccess);
    static void Login(int flag);
    // The implementation's answer is not passed on.
    static void Logout();

    static bool IsGuestMode();
    static bool SwitchUser(bool flag);
    static bool HasCheckRealName();
    static bool IsSupportLogout();
    static bool IsSupportAccountCenter();
    static bool IsSupportForum();
    static int GetPlatformChannelId();
    static int GetAuthType();
    static std::string GetTESKChannelId();
    static std::string GetAccessToken();
    static std::string GetOpenId();
    static std::string GetPf();
    static std::string GetPfKey();
    static std::string GetExtraInfo();

    static void SetCustomUserId(const std::string& customUserId);
    static void ChooseUser();
    static void BindUser();
    static void ShowPersonView();
    static void CheckBindPhone();
    static void BindPhone();
    static void ShowAccountCenter();
    static void ExitGame();
    static void MarketScore();
    static void ShowForum();
    static void LogFtue(int step);
    static void LogTutorialComplete();
    static void LogLevel(int level, const std::string& levelType);
    static void LogIapPurchase(const std::string& productId, float val, const std::string& currency,
                               const std::string& receipt);
    static void LogViPurchase(const std::string& productId, float val, const std::string& currency,
                              int qty, const std::string& tag);
    static void LogPatchComplete();
    static void LogRole(int eventType, const std::string& data);
    static void LogEvent(int eventType);
    static void LogCustomEvent(const std::string& eventName, const std::string& jsonStr);
    static void LogDruCustomEvent(const std::string& eventName, const std::string& jsonStr);
    static void ShowFAQs(const std::string& jsonStr);
    static void ShowConversation(const std::string& jsonStr);
    static void SetLanguage(const std::string& locale);
    // Reaches no SDK on this build.
    static void LogPatchEvent(const std::string& eventName,
                              const std::map<std::string, std::string>& eventValues);

    // Adds "gameObject" and "methodName" (answers go to OnKOtherCallback) to the JSON object
    // and forwards it; a text that is no JSON object is logged and not forwarded.
    static void Share(const std::string& jsonstr);
    // Host calls made with or without an implementation; answers go to OnKOtherCallback.
    static void RequestPermission(const std::string& code);
    static void LocalShare(const std::string& imagePath, int eventType);
    static bool CheckRecordPermission();

    static void SetDebugMsg(const std::string& msg);

    static void LogEventAfterLaunchScreen();
    static void LogEventBeforeGameInitialize();
    static void LogEventFinishGameInitialize();
    static void LogEventFinishGameLoginSuccess();

    // Host answers, on the main thread.
    void OnKSDKCallbackFromPlatform(const std::string& jsonstr);
    void OnKOtherCallback(const std::string& jsonstr);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline std::shared_ptr<KivSDK::KSDKBase> _kivSdk;
    static inline std::shared_ptr<KivSDK::KSDKBase> _bound;
    static inline std::string _objectName;
    KivSDK::EPartnerCorp _partnerCorp = KivSDK::EPartnerCorp::None;
};

}  // namespace Kiv
