/*
 * Connects payment calls from scripts to one shared implementation and brings its answers back.
 * Init has to come first: until then the purchase calls log a line and return. Host text enters
 * through OnPaySDKCallbackFromPlatform, which hands it to the implementation and then to the
 * script handler; the implementation's own answers arrive in OnPaySdkCallback, which calls the
 * same handler before reading the code. Two weak references track the live component and the one
 * whose Init ran last.
 */
#include "platform/PaySDKManager.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "platform/DruPayManager.h"
#include "platform/SdkAnswerLog.h"
#include "platform/SdkDebugMsg.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
Engine::WeakRef<PaySDKManager> g_instance;
// The component whose Init set the shared implementation's callback.
Engine::WeakRef<PaySDKManager> g_payOwner;
}  // namespace

void PaySDKManager::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<PaySDKManager, Engine::Behaviour>("Kiv.PaySDKManager")
            .Message("OnPaySDKCallbackFromPlatform", &PaySDKManager::OnPaySDKCallbackFromPlatform);
    });
}

PaySDKManager* PaySDKManager::Instance() {
    return g_instance.get();
}

void PaySDKManager::Awake() {
    RegisterType();
    g_instance = Engine::WeakRef<PaySDKManager>(this);
}

void PaySDKManager::Update() {
    if (_paySdk) _paySdk->Update();
}

void PaySDKManager::OnDestroy() {
    // The implementation is shared: another component's Init since then keeps its answers.
    if (_paySdk && g_payOwner.get() == this) {
        _paySdk->_payCallback = nullptr;
        _paySdk->Destroy();
        g_payOwner.reset();
    }
    _paySdk.reset();
    _PaySdkCallback = nullptr;
    // A newer component's Awake may have replaced the reference already; clearing it regardless
    // would make Instance return null while that one lives.
    if (g_instance.get() == this) g_instance.reset();
}

void PaySDKManager::SetObjectName(const std::string& objectName) {
    _objectName = objectName;
    // A name set before Init is only stored, since Init does not pass it on.
    if (_paySdk) _paySdk->SetObjectName(objectName, "OnPaySDKCallbackFromPlatform");
}

void PaySDKManager::Init(const std::string& initStr) {
    _paySdk = DruSDK::DruPayManager::Instance();
    _paySdk->Init(initStr);
    Engine::WeakRef<PaySDKManager> self(this);
    g_payOwner = self;
    // The implementation can outlive this component, so the callback holds a weak reference and an
    // answer that comes too late is dropped.
    _paySdk->_payCallback = [self](const std::string& text) {
        if (PaySDKManager* m = self.get()) m->OnPaySdkCallback(text);
    };
}

void PaySDKManager::Purchase(const std::string& productId, const std::string& devPayload) {
    if (!_paySdk) return Debugger::Log("sdk is null");
    // One product is remembered at a time, so after two purchases in a row the log lines name the
    // second.
    productID = productId;
    _paySdk->Purchase(productId, devPayload);
}

void PaySDKManager::RestorePurchases() {
    if (!_paySdk) return Debugger::Log("sdk is null");
    _paySdk->RestorePurchases();
}

void PaySDKManager::ConfirmPendingPurchase(const std::string& productId,
                                           const std::string& transactionId) {
    if (!_paySdk) return Debugger::Log("sdk is null");
    _paySdk->ConfirmPendingPurchase(productId, transactionId);
}

void PaySDKManager::OnPaySDKCallbackFromPlatform(const std::string& jsonstr) {
    Debugger::LogWarning("PaySDKManager OnPaySDKCallbackFromPlatform: jsonstr is ({0})",
                         SdkAnswerLog::Summary(jsonstr));
    if (_paySdk) _paySdk->OnPaySDKCallbackFromPlatform(jsonstr);
    // Calls a copy, so the handler may replace or clear _PaySdkCallback while it runs.
    if (auto handler = _PaySdkCallback) handler(jsonstr);
}

void PaySDKManager::OnPaySdkCallback(const std::string& jsonstr) {
    Debugger::LogWarning("OnPaySdkCallback: jsonstr is ({0})", SdkAnswerLog::Summary(jsonstr));
    if (auto handler = _PaySdkCallback) handler(jsonstr);
    // A malformed answer is reported here; Lua has already seen it.
    try {
        const auto doc = nlohmann::json::parse(jsonstr);
        const int code = doc.at("code").get<int>();
        const std::string message = doc.at("message").get<std::string>();
        if (code == 5) {
            Debugger::Log("the product '{0}' has been comsumed!", productID);
        } else if (code == 4) {
            Debugger::Log("the product '{0}' has been purchased failly!", productID);
        } else if (code == 3) {
            // The message is parsed a second time: code 3 with the message {"TransactionID":"T1"}
            // stores T1. If the key is missing or not a string, the exception leaves the previous
            // ID in place.
            transactionID = nlohmann::json::parse(message).at("TransactionID").get<std::string>();
        }
    } catch (const std::exception&) {
        // The parser's message quotes the text, which may hold a receipt.
        Debugger::LogError("OnPaySdkCallback: unreadable answer ({0} bytes)", jsonstr.size());
    }
}

void PaySDKManager::SetDebugMsg(const std::string& msg) {
    SdkDebugMsg::Show(msg);
}

}  // namespace Kiv
