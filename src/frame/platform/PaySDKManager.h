#pragma once
// The payment bridge component on the kept object "PaySDKManager". No payment SDK exists here;
// an implementation can be bound, and registers the callback object when there is one.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class PaySdkImplementation {
public:
    virtual ~PaySdkImplementation() = default;
    virtual void SetCallbackObject(const std::string& objectName, const std::string& method) = 0;
};

class PaySDKManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.PaySDKManager"; }

    static void BindImplementation(std::shared_ptr<PaySdkImplementation> impl);
    // The live component, or null.
    static PaySDKManager* Instance();

    // Stores the name; with an implementation, registers it with the method
    // "OnPaySDKCallbackFromPlatform".
    void SetObjectName(const std::string& objectName);
    const std::string& objectName() const { return _objectName; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline std::shared_ptr<PaySdkImplementation> _impl;
    std::string _objectName;
};

}  // namespace Kiv
