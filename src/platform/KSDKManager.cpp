/*
 * Carries calls down to the current KSDKBase implementation and answers back up. The plain
 * forwarders go through Ask, Tell or TellOrLog, which differ in what happens when no
 * implementation is held. Awake picks the implementation, Start initialises it and attaches the
 * answer callback, Update drives it and OnDestroy releases it. Answers to Share, RequestPermission
 * and LocalShare come back by object and method name, so SetObjectName has to run before them.
 */
#include "platform/KSDKManager.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "platform/DruManager.h"
#include "platform/HostCalls.h"
#include "platform/SdkAnswerLog.h"
#include "platform/SdkDebugMsg.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {

Engine::WeakRef<KSDKManager> g_instance;

// Forwards to the implementation, or answers the default without one.
template <class R, class F>
R Ask(R fallback, F&& call) {
    // R comes from the fallback's type, so a text fallback has to be a std::string: a bare "-1"
    // would make R a const char*, and the std::string answer would not convert. The fallbacks used
    // below equal KSDKBase's own defaults, so a caller cannot tell a missing implementation from
    // one that leaves the operation out.
    auto& sdk = KSDKManager::implementation();
    return sdk ? call(*sdk) : fallback;
}

// The lambda runs before Tell returns, which is why the callers can capture their arguments by
// reference.
template <class F>
void Tell(F&& call) {
    if (auto& sdk = KSDKManager::implementation()) call(*sdk);
}

template <class F>
void TellOrLog(const std::string& failure, F&& call) {
    if (auto& sdk = KSDKManager::implementation())
        call(*sdk);
    else
        Debugger::LogError(failure);
}

}  // namespace

// SetObjectName, Share, RequestPermission and LocalShare send these message names as texts, so
// renaming one here means changing it there too.
void KSDKManager::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<KSDKManager, Engine::Behaviour>("Kiv.KSDKManager")
            .Message("OnKSDKCallbackFromPlatform", &KSDKManager::OnKSDKCallbackFromPlatform)
            .Message("OnKOtherCallback", &KSDKManager::OnKOtherCallback);
    });
}

KSDKManager* KSDKManager::Instance() {
    return g_instance.get();
}

// Takes effect at once but runs no Init: an implementation bound after Start gets neither
// InitWithVerify nor the answer callback until Init is called again.
void KSDKManager::BindImplementation(std::shared_ptr<KivSDK::KSDKBase> impl) {
    _bound = impl;
    _kivSdk = std::move(impl);
}

void KSDKManager::Awake() {
    RegisterType();
    g_instance = Engine::WeakRef<KSDKManager>(this);
    // An earlier component's OnDestroy empties _kivSdk but leaves _bound, so the binding is picked
    // up again here.
    if (!_kivSdk) _kivSdk = _bound;
    if (!_kivSdk) {
        _kivSdk = DruSDK::DruManager::Instance();
        // The partner is set only along with this fallback; with a bound implementation it stays
        // None until SetPartnerCorp.
        _partnerCorp = KivSDK::EPartnerCorp::ZemAndroid;
    }
}

void KSDKManager::Start() {
    Init();
}

void KSDKManager::Update() {
    Tell([](KivSDK::KSDKBase& s) { s.Update(); });
}

void KSDKManager::OnDestroy() {
    // A second manager may have taken over; the first one's end leaves it alone.
    if (g_instance.get() != this) return;
    if (_kivSdk) {
        // Cleared before Destroy, so that an answer given while shutting down does not come back
        // into this component.
        _kivSdk->_KSdkCallback = nullptr;
        _kivSdk->Destroy();
    }
    // From here the static calls answer their defaults, until the next Awake or
    // BindImplementation.
    _kivSdk.reset();
    _KSdkCallback = nullptr;
    _KOtherCallback = nullptr;
    g_instance.reset();
}

void KSDKManager::Init() {
    if (!_kivSdk) return;
    // Calling an empty std::function throws, hence the test before asking for the flag.
    _kivSdk->InitWithVerify(isVerifyAppVersion ? isVerifyAppVersion() : false);
    // The implementation is shared and may outlive this component, so the callback holds a weak
    // reference and drops answers once the component is gone.
    Engine::WeakRef<KSDKManager> self(this);
    _kivSdk->_KSdkCallback = [self](const std::string& text) {
        if (KSDKManager* m = self.get()) m->OnKSDKCallbackFromPlatform(text);
    };
}

// True without an implementation, so a caller waiting for the SDK is not held up.
bool KSDKManager::IsInitFinish() {
    return Ask(true, [](KivSDK::KSDKBase& s) { return s.IsInitFinish(); });
}

// The name is kept even without an implementation, because RequestPermission and LocalShare send
// it to the host directly.
void KSDKManager::SetObjectName(const std::string& objectName) {
    _objectName = objectName;
    Tell([&](KivSDK::KSDKBase& s) { s.SetObjectName(objectName, "OnKSDKCallbackFromPlatform"); });
}

void KSDKManager::DoLogin() {
    TellOrLog("Login failed because sdk did not init", [](KivSDK::KSDKBase& s) { s.DoLogin(); });
}
void KSDKManager::ReLogin() {
    TellOrLog("ReLogin failed because sdk did not init", [](KivSDK::KSDKBase& s) { s.ReLogin(); });
}
void KSDKManager::GuestLogin() {
    TellOrLog("GuestLogin failed because sdk did not init",
              [](KivSDK::KSDKBase& s) { s.GuestLogin(); });
}
void KSDKManager::BindResult(bool isSuccess) {
    TellOrLog("BindResult failed because sdk did not init",
              [&](KivSDK::KSDKBase& s) { s.BindResult(isSuccess); });
}
void KSDKManager::Login(int flag) {
    TellOrLog("Login failed because sdk did not init. flag is: " + std::to_string(flag),
              [&](KivSDK::KSDKBase& s) { s.Login(flag); });
}
void KSDKManager::Logout() {
    Tell([](KivSDK::KSDKBase& s) { s.Logout(); });
}

bool KSDKManager::IsGuestMode() {
    return Ask(false, [](KivSDK::KSDKBase& s) { return s.IsGuestMode(); });
}
bool KSDKManager::SwitchUser(bool flag) {
    return Ask(false, [&](KivSDK::KSDKBase& s) { return s.SwitchUser(flag); });
}
bool KSDKManager::HasCheckRealName() {
    return Ask(false, [](KivSDK::KSDKBase& s) { return s.HasCheckRealName(); });
}
bool KSDKManager::IsSupportLogout() {
    return Ask(false, [](KivSDK::KSDKBase& s) { return s.IsSupportLogout(); });
}
bool KSDKManager::IsSupportAccountCenter() {
    return Ask(false, [](KivSDK::KSDKBase& s) { return s.IsSupportAccountCenter(); });
}
bool KSDKManager::IsSupportForum() {
    return Ask(false, [](KivSDK::KSDKBase& s) { return s.IsSupportForum(); });
}
int KSDKManager::GetPlatformChannelId() {
    return Ask(-1, [](KivSDK::KSDKBase& s) { return s.GetPlatformChannelId(); });
}
int KSDKManager::GetAuthType() {
    return Ask(-1, [](KivSDK::KSDKBase& s) { return s.GetAuthType(); });
}
std::string KSDKManager::GetTESKChannelId() {
    return Ask(std::string("-1"), [](KivSDK::KSDKBase& s) { return s.GetTESKChannelId(); });
}
std::string KSDKManager::GetAccessToken() {
    return Ask(std::string(), [](KivSDK::KSDKBase& s) { return s.GetAccessToken(); });
}
std::string KSDKManager::GetOpenId() {
    return Ask(std::string(), [](KivSDK::KSDKBase& s) { return s.GetOpenId(); });
}
std::string KSDKManager::GetPf() {
    return Ask(std::string(), [](KivSDK::KSDKBase& s) { return s.GetPf(); });
}
std::string KSDKManager::GetPfKey() {
    return Ask(std::string(), [](KivSDK::KSDKBase& s) { return s.GetPfKey(); });
}
std::string KSDKManager::GetExtraInfo() {
    return Ask(std::string(), [](KivSDK::KSDKBase& s) { return s.GetExtraInfo(); });
}

// From here to SetLanguage, a call without an implementation is dropped silently, unlike the login
// family.
void KSDKManager::SetCustomUserId(const std::string& customUserId) {
    Tell([&](KivSDK::KSDKBase& s) { s.SetCustomUserId(customUserId); });
}
void KSDKManager::ChooseUser() {
    Tell([](KivSDK::KSDKBase& s) { s.ChooseUser(); });
}
void KSDKManager::BindUser() {
    Tell([](KivSDK::KSDKBase& s) { s.BindUser(); });
}
void KSDKManager::ShowPersonView() {
    Tell([](KivSDK::KSDKBase& s) { s.ShowPersonView(); });
}
void KSDKManager::CheckBindPhone() {
    Tell([](KivSDK::KSDKBase& s) { s.CheckBindPhone(); });
}
void KSDKManager::BindPhone() {
    Tell([](KivSDK::KSDKBase& s) { s.BindPhone(); });
}
void KSDKManager::ShowAccountCenter() {
    Tell([](KivSDK::KSDKBase& s) { s.ShowAccountCenter(); });
}
void KSDKManager::ExitGame() {
    Tell([](KivSDK::KSDKBase& s) { s.ExitGame(); });
}
void KSDKManager::MarketScore() {
    Tell([](KivSDK::KSDKBase& s) { s.MarketScore(); });
}
void KSDKManager::ShowForum() {
    Tell([](KivSDK::KSDKBase& s) { s.ShowForum(); });
}
void KSDKManager::LogFtue(int step) {
    Tell([&](KivSDK::KSDKBase& s) { s.LogFtue(step); });
}
void KSDKManager::LogTutorialComplete() {
    Tell([](KivSDK::KSDKBase& s) { s.LogTutorialComplete(); });
}
void KSDKManager::LogLevel(int level, const std::string& levelType) {
    Tell([&](KivSDK::KSDKBase& s) { s.LogLevel(level, levelType); });
}
void KSDKManager::LogIapPurchase(const std::string& productId, float val,
                                 const std::string& currency, const std::string& receipt) {
    Tell([&](KivSDK::KSDKBase& s) { s.LogIapPurchase(productId, val, currency, receipt); });
}
void KSDKManager::LogViPurchase(const std::string& productId, float val,
                                const std::string& currency, int qty, const std::string& tag) {
    Tell([&](KivSDK::KSDKBase& s) { s.LogViPurchase(productId, val, currency, qty, tag); });
}
void KSDKManager::LogPatchComplete() {
    Tell([](KivSDK::KSDKBase& s) { s.LogPatchComplete(); });
}
void KSDKManager::LogRole(int eventType, const std::string& data) {
    Tell([&](KivSDK::KSDKBase& s) { s.LogRole(eventType, data); });
}
void KSDKManager::LogEvent(int eventType) {
    Tell([&](KivSDK::KSDKBase& s) { s.LogEvent(eventType); });
}
void KSDKManager::LogCustomEvent(const std::string& eventName, const std::string& jsonStr) {
    Tell([&](KivSDK::KSDKBase& s) { s.LogCustomEvent(eventName, jsonStr); });
}
void KSDKManager::LogDruCustomEvent(const std::string& eventName, const std::string& jsonStr) {
    Tell([&](KivSDK::KSDKBase& s) { s.LogDruCustomEvent(eventName, jsonStr); });
}
void KSDKManager::ShowFAQs(const std::string& jsonStr) {
    Tell([&](KivSDK::KSDKBase& s) { s.ShowFAQs(jsonStr); });
}
void KSDKManager::ShowConversation(const std::string& jsonStr) {
    Tell([&](KivSDK::KSDKBase& s) { s.ShowConversation(jsonStr); });
}
void KSDKManager::SetLanguage(const std::string& locale) {
    Tell([&](KivSDK::KSDKBase& s) { s.SetLanguage(locale); });
}

// An implementation that overrides LogPatchEvent is not reached from here either, whereas
// LogPatchComplete is forwarded.
void KSDKManager::LogPatchEvent(const std::string&, const std::map<std::string, std::string>&) {}

void KSDKManager::Share(const std::string& jsonstr) {
    if (!_kivSdk) return;
    // With exceptions turned off, text that does not parse gives a discarded value, which
    // is_object rejects along with arrays and numbers. The ordered type keeps the caller's key
    // order.
    auto doc = nlohmann::ordered_json::parse(jsonstr, nullptr, false);
    if (!doc.is_object()) {
        Debugger::LogError("KSDKManager Share: not a JSON object ({0} bytes)", jsonstr.size());
        return;
    }
    // Both keys overwrite any the caller sent. With the object name "Bridge", {"title":"a"} goes
    // out as {"title":"a","gameObject":"Bridge","methodName":"OnKOtherCallback"}.
    doc["gameObject"] = _objectName;
    doc["methodName"] = "OnKOtherCallback";
    _kivSdk->Share(doc.dump());
}

void KSDKManager::RequestPermission(const std::string& code) {
    HostCalls::Activity("requestPermission", {code, _objectName, std::string("OnKOtherCallback")});
}

void KSDKManager::LocalShare(const std::string& imagePath, int eventType) {
    HostCalls::Activity("localShare", {imagePath, int64_t{eventType}, _objectName,
                                       std::string("OnKOtherCallback")});
    Debugger::Log("localShare in B3MainActivity");
}

// The host's answer is the return value here, so no object or method name is sent.
bool KSDKManager::CheckRecordPermission() {
    return HostCalls::Bool(HostCalls::Activity("checkRecordPermission"));
}

void KSDKManager::SetDebugMsg(const std::string& msg) {
    SdkDebugMsg::Show(msg);
}

// The four launch milestones call static members of KSDKBase, so they need no implementation and
// none can override them.
void KSDKManager::LogEventAfterLaunchScreen() {
    KivSDK::KSDKBase::LogEventAfterLaunchScreen();
}
void KSDKManager::LogEventBeforeGameInitialize() {
    KivSDK::KSDKBase::LogEventBeforeGameInitialize();
}
void KSDKManager::LogEventFinishGameInitialize() {
    KivSDK::KSDKBase::LogEventFinishGameInitialize();
}
void KSDKManager::LogEventFinishGameLoginSuccess() {
    KivSDK::KSDKBase::LogEventFinishGameLoginSuccess();
}

// Reached both as a host message and through the callback that Init attaches. The implementation
// sees the text before the handler does, so whatever it keeps from the answer can be in place when
// the handler reacts.
void KSDKManager::OnKSDKCallbackFromPlatform(const std::string& jsonstr) {
    Debugger::Log("KSDKManager OnKSDKCallbackFromPlatform jsonstr: " +
                  SdkAnswerLog::Summary(jsonstr));
    Tell([&](KivSDK::KSDKBase& s) { s.OnKSDKCallbackFromPlatform(jsonstr); });
    // A copy: the handler may clear itself.
    if (auto handler = _KSdkCallback) handler(jsonstr);
}

// Unlike the SDK answers, these do not pass through the implementation.
void KSDKManager::OnKOtherCallback(const std::string& jsonstr) {
    Debugger::Log("KSDKManager KOtherCallback jsonstr: " + SdkAnswerLog::Summary(jsonstr));
    if (auto handler = _KOtherCallback) handler(jsonstr);
}

}  // namespace Kiv
