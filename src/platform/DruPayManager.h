#pragma once
// The payment service of this build: purchases go to the host's current activity.
#include <memory>
#include <string>

#include "platform/PaySDKBase.h"

namespace DruSDK {

class DruPayManager : public KivSDK::PaySDKBase {
public:
    // Created on first use.
    static std::shared_ptr<DruPayManager> Instance();

    void Purchase(const std::string& productId, const std::string& jsonStr) override;
};

}  // namespace DruSDK
