#pragma once
// The payment bridge on the kept object "PaySDKManager": purchases go to one payment
// implementation, chosen when Lua calls Init; the host answers with JSON texts sent to this
// component's object.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "platform/PaySDKBase.h"

namespace Kiv {

class PaySDKManager : public Engine::Behaviour {
public:
    using Callback = std::function<void(const std::string&)>;

    std::string TypeName() const override { return "Kiv.PaySDKManager"; }
    static void RegisterType();

    // The live component, or null.
    static PaySDKManager* Instance();

    // Stores the name; with an implementation, registers it with the method
    // "OnPaySDKCallbackFromPlatform".
    void SetObjectName(const std::string& objectName);
    static const std::string& objectName() { return _objectName; }

    // Takes DruPayManager and initialises it; its answers come to OnPaySdkCallback.
    void Init(const std::string& initStr);
    // Also remembers the product for the answer's log lines.
    void Purchase(const std::string& productId, const std::string& devPayload);
    void RestorePurchases();
    void ConfirmPendingPurchase(const std::string& productID, const std::string& transactionID);

    // Host answer target.
    void OnPaySDKCallbackFromPlatform(const std::string& jsonstr);
    // The implementation's answer: {"code": 3 bought, 4 failed, 5 consumed, "message": ...};
    // for code 3 the message is a JSON text whose "TransactionID" is kept.
    void OnPaySdkCallback(const std::string& jsonstr);

    static void SetDebugMsg(const std::string& msg);

    const std::shared_ptr<KivSDK::PaySDKBase>& paySdk() const { return _paySdk; }

    std::string transactionID;
    std::string productID;
    Callback _PaySdkCallback;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::shared_ptr<KivSDK::PaySDKBase> _paySdk;
    static inline std::string _objectName;
};

}  // namespace Kiv
