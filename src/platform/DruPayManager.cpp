/*
 * Hands each purchase to the host as a product id and unparsed JSON text; the call's answer is
 * discarded, so Purchase reports no outcome.
 */
#include "platform/DruPayManager.h"

#include "platform/HostCalls.h"

namespace DruSDK {

std::shared_ptr<DruPayManager> DruPayManager::Instance() {
    static const std::shared_ptr<DruPayManager> instance = std::make_shared<DruPayManager>();
    return instance;
}

void DruPayManager::Purchase(const std::string& productId, const std::string& jsonStr) {
    Kiv::HostCalls::Activity("purchase", {productId, jsonStr});
}

}  // namespace DruSDK
