#pragma once
// One payment service as the client sees it; every operation does nothing by default.
#include <functional>
#include <string>

namespace KivSDK {

class PaySDKBase {
public:
    using Callback = std::function<void(const std::string&)>;

    virtual ~PaySDKBase() = default;

    // Where the implementation hands payment answers; set by the manager.
    Callback _payCallback;

    virtual void Init(const std::string& /*initStr*/) {}
    virtual void Destroy() { _payCallback = nullptr; }
    virtual void Update() {}
    virtual void SetObjectName(const std::string& /*objectName*/,
                               const std::string& /*methodName*/) {}
    virtual void Purchase(const std::string& /*productID*/, const std::string& /*devPayload*/) {}
    virtual void OnPaySDKCallbackFromPlatform(const std::string& /*jsonstr*/) {}
    virtual void RestorePurchases() {}
    virtual void ConfirmPendingPurchase(const std::string& /*productID*/,
                                        const std::string& /*transactionID*/) {}
};

}  // namespace KivSDK
