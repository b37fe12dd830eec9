// The Lua face of the platform bridges: the partner SDK, payment, analytics and local
// notifications, the device facts, the image picker, screen capture and the picture operations
// of Util.
#include <cstdint>
#include <utility>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"

#include "engine/lua/LuaClass.h"
#include "platform/AnalyticsManager.h"
#include "platform/Device.h"
#include "platform/ImagePickerManager.h"
#include "platform/KSDKManager.h"
#include "platform/PaySDKManager.h"
#include "platform/PushManager.h"
#include "platform/Screenshots.h"

namespace {

// A static member reached from Lua through the instance (`KSDKManager.Instance:GuestLogin()`).
template <class Self, class Sig, Sig F>
struct OnSelf;
// Matches a plain function pointer, which is the type a static member has, and wraps it in a Call
// with Self in front, so that it fits where a method is expected. Login has the type void
// (*)(int), so R is void, A is int, and Call(self, 3) runs Login(3); the instance is ignored. The
// primary template has no body, so a non-static member given here fails to compile.
template <class Self, class R, class... A, R (*F)(A...)>
struct OnSelf<Self, R (*)(A...), F> {
    static R Call(Self&, A... a) { return F(std::forward<A>(a)...); }
};

// Picture bytes cross as Lua strings.
std::vector<uint8_t> BytesOf(const std::string& s) {
    // The string's own length is used, so zero bytes inside a picture survive. Where char is
    // signed, a char of -1 becomes the byte 255.
    return {s.begin(), s.end()};
}
std::string TextOf(const std::vector<uint8_t>& b) {
    return {b.begin(), b.end()};
}

// A picture handed to Lua in its argument array, owned by Lua from then on (the client keeps no
// reference to it).
Kiv::Util::VoidDelegateXArgs PictureTo(Engine::LuaFunction fn) {
    // The Lua function is captured by copy, so the callback can still run after the binding that
    // made it has returned.
    return [fn](const std::vector<Engine::Value>& args) {
        std::vector<std::shared_ptr<Engine::Texture2D>> owned;
        // An object that is no Texture2D becomes a null entry instead of being skipped, so
        // positions match the arguments.
        for (const Engine::Value& v : args)
            owned.push_back(std::dynamic_pointer_cast<Engine::Texture2D>(v.AsObject()));
        // The whole vector is one argument: a capture that gives one picture calls the Lua
        // function with an array of length 1.
        fn.Call<void>(owned);
    };
}

// The Lua name is the C++ member's name turned into text, so renaming a member also renames it for
// scripts. Taking the address by name needs a static member without overloads. KSDKManager is
// found through the using-declaration at the place of use.
#define KIV_SDK_STATIC(name) \
    Method(#name, &OnSelf<KSDKManager, decltype(&KSDKManager::name), &KSDKManager::name>::Call)

}  // namespace

// Classes bound with Base<Engine::Behaviour> are components, and their RegisterType runs before
// the binding; AnalyticsManager, Device and Util have neither. Members are bound directly where
// the C++ signature already fits, and through a lambda or OnSelf where the instance, a default
// argument, pictures or bytes need adapting.
KIV_LUA_BINDINGS(platform) {
    using DeviceConnector::Device;
    using Engine::LuaClass;
    using Kiv::AnalyticsManager;
    using Kiv::ImagePickerManager;
    using Kiv::KSDKManager;
    using Kiv::PaySDKManager;
    using Kiv::PushManager;
    using KivSDK::EPartnerCorp;

    KSDKManager::RegisterType();
    // The list is written by hand, so a new EPartnerCorp entry stays unknown to scripts until it
    // is added here. Count is 2001, one past Tesk2, and not the number of partners, as the values
    // have gaps.
    Engine::LuaEnum<EPartnerCorp>(lua, "KivSDK.EPartnerCorp",
                                  {{"None", EPartnerCorp::None},
                                   {"Pallan", EPartnerCorp::Pallan},
                                   {"Orrin", EPartnerCorp::Orrin},
                                   {"Tesk", EPartnerCorp::Tesk},
                                   {"MarvoOversea", EPartnerCorp::MarvoOversea},
                                   {"BrindaIOS", EPartnerCorp::BrindaIOS},
                                   {"BrindaAndroid", EPartnerCorp::BrindaAndroid},
                                   {"CalderAndroid", EPartnerCorp::CalderAndroid},
                                   {"CalderIOS", EPartnerCorp::CalderIOS},
                                   {"ZemIOS", EPartnerCorp::ZemIOS},
                                   {"ZemAndroid", EPartnerCorp::ZemAndroid},
                                   {"Tesk2", EPartnerCorp::Tesk2},
                                   {"Count", EPartnerCorp::Count}});
    // Scripts meet three forms here. The two answer handlers are ordinary methods. The forwarders
    // are static in C++ but called through the instance, so a script needs a live component even
    // where the code behind them does not. The launch milestones are static in Lua too. The
    // callbacks are bound as fields, and the live component's OnDestroy clears both, so a script
    // has to set them again on a new component.
    LuaClass<KSDKManager>(lua, "Kiv.KSDKManager")
        .Base<Engine::Behaviour>()
        .StaticProperty("Instance", [] { return KSDKManager::Instance(); })
        .Alias("instance", "Instance")
        .Property("_KSdkCallback", &KSDKManager::_KSdkCallback)
        .Property("_KOtherCallback", &KSDKManager::_KOtherCallback)
        .Property("PartnerCorp", &KSDKManager::PartnerCorp, &KSDKManager::SetPartnerCorp)
        .Method("OnKSDKCallbackFromPlatform", &KSDKManager::OnKSDKCallbackFromPlatform)
        .Method("OnKOtherCallback", &KSDKManager::OnKOtherCallback)
        .KIV_SDK_STATIC(IsInitFinish)
        .KIV_SDK_STATIC(SetObjectName)
        .KIV_SDK_STATIC(DoLogin)
        .KIV_SDK_STATIC(ReLogin)
        .KIV_SDK_STATIC(GuestLogin)
        .KIV_SDK_STATIC(BindResult)
        .KIV_SDK_STATIC(Login)
        .KIV_SDK_STATIC(Logout)
        .KIV_SDK_STATIC(IsGuestMode)
        .KIV_SDK_STATIC(SwitchUser)
        .KIV_SDK_STATIC(HasCheckRealName)
        .KIV_SDK_STATIC(IsSupportLogout)
        .KIV_SDK_STATIC(IsSupportAccountCenter)
        .KIV_SDK_STATIC(IsSupportForum)
        .KIV_SDK_STATIC(GetPlatformChannelId)
        .KIV_SDK_STATIC(GetAuthType)
        .KIV_SDK_STATIC(GetTESKChannelId)
        .KIV_SDK_STATIC(GetAccessToken)
        .KIV_SDK_STATIC(GetOpenId)
        .KIV_SDK_STATIC(GetPf)
        .KIV_SDK_STATIC(GetPfKey)
        .KIV_SDK_STATIC(GetExtraInfo)
        .KIV_SDK_STATIC(SetCustomUserId)
        .KIV_SDK_STATIC(ChooseUser)
        .KIV_SDK_STATIC(BindUser)
        .KIV_SDK_STATIC(ShowPersonView)
        .KIV_SDK_STATIC(CheckBindPhone)
        .KIV_SDK_STATIC(BindPhone)
        .KIV_SDK_STATIC(ShowAccountCenter)
        .KIV_SDK_STATIC(ExitGame)
        .KIV_SDK_STATIC(MarketScore)
        .KIV_SDK_STATIC(ShowForum)
        .KIV_SDK_STATIC(LogFtue)
        .KIV_SDK_STATIC(LogTutorialComplete)
        .KIV_SDK_STATIC(LogLevel)
        .KIV_SDK_STATIC(LogIapPurchase)
        .KIV_SDK_STATIC(LogViPurchase)
        .KIV_SDK_STATIC(LogPatchComplete)
        .KIV_SDK_STATIC(LogPatchEvent)
        .KIV_SDK_STATIC(LogRole)
        .KIV_SDK_STATIC(LogEvent)
        .KIV_SDK_STATIC(LogCustomEvent)
        .KIV_SDK_STATIC(LogDruCustomEvent)
        .KIV_SDK_STATIC(ShowFAQs)
        .KIV_SDK_STATIC(ShowConversation)
        .KIV_SDK_STATIC(SetLanguage)
        .KIV_SDK_STATIC(Share)
        .KIV_SDK_STATIC(RequestPermission)
        .KIV_SDK_STATIC(LocalShare)
        .KIV_SDK_STATIC(CheckRecordPermission)
        .KIV_SDK_STATIC(SetDebugMsg)
        .StaticMethod("LogEventAfterLaunchScreen", &KSDKManager::LogEventAfterLaunchScreen)
        .StaticMethod("LogEventBeforeGameInitialize", &KSDKManager::LogEventBeforeGameInitialize)
        .StaticMethod("LogEventFinishGameInitialize", &KSDKManager::LogEventFinishGameInitialize)
        .StaticMethod("LogEventFinishGameLoginSuccess",
                      &KSDKManager::LogEventFinishGameLoginSuccess);

    // SetDebugMsg is static in C++, so its lambda takes the instance and ignores it, the same job
    // OnSelf does for KSDKManager. The other operations are bound as they are, and the callback
    // and the two IDs as fields.
    PaySDKManager::RegisterType();
    LuaClass<PaySDKManager>(lua, "Kiv.PaySDKManager")
        .Base<Engine::Behaviour>()
        .StaticProperty("Instance", [] { return PaySDKManager::Instance(); })
        .Property("_PaySdkCallback", &PaySDKManager::_PaySdkCallback)
        .Property("transactionID", &PaySDKManager::transactionID)
        .Property("productID", &PaySDKManager::productID)
        .Method("Init", &PaySDKManager::Init)
        .Method("SetObjectName", &PaySDKManager::SetObjectName)
        .Method("Purchase", &PaySDKManager::Purchase)
        .Method("RestorePurchases", &PaySDKManager::RestorePurchases)
        .Method("ConfirmPendingPurchase", &PaySDKManager::ConfirmPendingPurchase)
        .Method("OnPaySDKCallbackFromPlatform", &PaySDKManager::OnPaySDKCallbackFromPlatform)
        .Method("OnPaySdkCallback", &PaySDKManager::OnPaySdkCallback)
        .Method("SetDebugMsg",
                [](PaySDKManager&, const std::string& msg) { PaySDKManager::SetDebugMsg(msg); });

    // Bound as a plain object without a component base, so its binding gives scripts no Behaviour
    // members; Instance comes from InstancePtr.
    LuaClass<AnalyticsManager>(lua, "Kiv.AnalyticsManager")
        .StaticProperty("Instance", [] { return AnalyticsManager::InstancePtr(); })
        .Method("Init", &AnalyticsManager::Init)
        .Method("LogEvent", &AnalyticsManager::LogEvent)
        .Method("Track", &AnalyticsManager::Track)
        .Method("Login", &AnalyticsManager::Login)
        .Method("Logout", &AnalyticsManager::Logout)
        .Method("SetSuperProperties", &AnalyticsManager::SetSuperProperties)
        .Method("UnsetSuperProperty", &AnalyticsManager::UnsetSuperProperty)
        .Method("ClearSuperProperties", &AnalyticsManager::ClearSuperProperties)
        .Method("TimeEvent", &AnalyticsManager::TimeEvent)
        .Method("UserSet", &AnalyticsManager::UserSet)
        .Method("UserSetOnce", &AnalyticsManager::UserSetOnce)
        .Method("UserAdd", &AnalyticsManager::UserAdd)
        .Method("UserDelete", &AnalyticsManager::UserDelete)
        .Method("SetDebugMsg", [](AnalyticsManager&, const std::string& msg) {
            AnalyticsManager::SetDebugMsg(msg);
        });

    // Follows the payment pattern: the component type is registered first, and the static
    // SetDebugMsg is wrapped to accept an instance.
    PushManager::RegisterType();
    LuaClass<PushManager>(lua, "Kiv.PushManager")
        .Base<Engine::Behaviour>()
        .StaticProperty("Instance", [] { return PushManager::Instance(); })
        .Property("_messageCallback", &PushManager::_messageCallback)
        .Method("PushLocalNotification", &PushManager::PushLocalNotification)
        .Method("CancelAllLocalNotifications", &PushManager::CancelAllLocalNotifications)
        .Method("CancelLocalNotification", &PushManager::CancelLocalNotification)
        .Method("Subscribe", &PushManager::Subscribe)
        .Method("Unsubscribe", &PushManager::Unsubscribe)
        .Method("SetTags", &PushManager::SetTags)
        .Method("DelTags", &PushManager::DelTags)
        .Method("GetTags", &PushManager::GetTags)
        .Method("SetDebugMsg",
                [](PushManager&, const std::string& msg) { PushManager::SetDebugMsg(msg); });

    // No instance is exposed: scripts read the device facts from the class itself. Each is a
    // lambda around a Device function, so Lua reads it as a property, such as Device.batteryLevel,
    // without a call.
    LuaClass<Device>(lua, "DeviceConnector.Device")
        .Constant("IT_NONE", Device::IT_NONE)
        .Constant("IT_LAN", Device::IT_LAN)
        .Constant("IT_WIFI", Device::IT_WIFI)
        .Constant("IT_CD", Device::IT_CD)
        .StaticProperty("unixTimestamp", [] { return Device::unixTimestamp(); })
        .StaticProperty("batteryLevel", [] { return Device::batteryLevel(); })
        .StaticProperty("diskFreeSize", [] { return Device::diskFreeSize(); })
        .StaticProperty("internetType", [] { return Device::internetType(); });

    // OnComplete and OnFailure are not bound for scripts; they are reached by name through the
    // messages set up in RegisterType.
    ImagePickerManager::RegisterType();
    LuaClass<ImagePickerManager>(lua, "Kiv.ImagePickerManager")
        .Base<Engine::Behaviour>()
        .StaticProperty("Instance", [] { return ImagePickerManager::Instance(); })
        .Method("StartImagePicker",
                [](ImagePickerManager& self, const std::string& outputFileName,
                   Kiv::Util::VoidDelegateXArgs callback, std::optional<int> type) {
                    // A default argument is lost when a method is bound by pointer, so the
                    // optional restores it: a script that leaves type out gets 1. The callback
                    // runs before this call returns, so a script has to prepare whatever its
                    // callback uses beforehand.
                    self.StartImagePicker(outputFileName, std::move(callback), type.value_or(1));
                });

    Kiv::Screenshots::RegisterType();
    using Kiv::Screenshots;
    // There is no Instance property, so a script has to hold a Screenshots component already. Both
    // methods put PictureTo between the capture and the Lua function, which receives an array of
    // pictures.
    LuaClass<Screenshots>(lua, "Kiv.Screenshots")
        .Base<Engine::Behaviour>()
        .Method("CaptureScreen",
                [](Screenshots& s, const Engine::Rect& rect, Engine::LuaFunction fn) {
                    s.CaptureScreen(rect, PictureTo(std::move(fn)));
                })
        .Method("CaptureCamera", [](Screenshots& s, const std::vector<Engine::Camera*>& cameras,
                                    const Engine::Rect& rect, Engine::LuaFunction fn) {
            s.CaptureCamera(cameras, rect, PictureTo(std::move(fn)));
        });

    using Engine::Texture2D;
    using Kiv::Util;
    // Util is used without an instance, so each member is static in Lua. The lambdas are for
    // members that hand pictures to a callback or carry raw bytes; the others are bound as they
    // are.
    LuaClass<Util>(lua, "Util")
        .StaticMethod("CaptureCamera",
                      [](Engine::Camera* camera, Engine::LuaFunction fn) {
                          Util::CaptureCamera(camera, PictureTo(std::move(fn)));
                      })
        .StaticMethod("CaptureCameraByRect",
                      [](Engine::Camera* camera, const Engine::Rect& rect, Engine::LuaFunction fn) {
                          Util::CaptureCameraByRect(camera, rect, PictureTo(std::move(fn)));
                      })
        .StaticMethod("SaveTextureToLocalPath", &Util::SaveTextureToLocalPath)
        .StaticMethod("SaveTextureToLocalPathWithEncrypt", &Util::SaveTextureToLocalPathWithEncrypt)
        .StaticMethod("CheckCompressImageLegal", &Util::CheckCompressImageLegal)
        .StaticMethod("CompressImageToBtyes",
                      [](const std::string& path, int w, int h) -> std::optional<std::string> {
                          auto bytes = Util::CompressImageToBtyes(path, w, h);
                          // A missing result stays an empty optional instead of an empty string,
                          // so it can be told apart from data.
                          if (!bytes) return std::nullopt;
                          return TextOf(*bytes);
                      })
        .StaticMethod("LoadSpriteFromBytesWithDecrypt",
                      [](const std::string& bytes, int w, int h) {
                          return Util::LoadSpriteFromBytesWithDecrypt(BytesOf(bytes), w, h);
                      })
        .StaticMethod("LoadLocalSpriteWithDecrypt", &Util::LoadLocalSpriteWithDecrypt)
        .StaticMethod("LoadLocalSpriteCompress",
                      [](const std::string& path, int w, int h) {
                          // There is no optional here, so an empty result comes back as an empty
                          // string, unlike CompressImageToBtyes.
                          return TextOf(Util::LoadLocalSpriteCompress(path, w, h));
                      })
        .StaticMethod("LoadLocalSprite", &Util::LoadLocalSprite);
}
