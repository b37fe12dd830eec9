/*
 * Looks settings up through one process-wide provider that can be swapped at run time.
 */
#include "net/NetSettings.h"

#include <mutex>

namespace Kiv {

namespace {
std::mutex g_lock;
NetSettings::Provider& CurrentProvider() {
    static NetSettings::Provider provider;
    return provider;
}
}  // namespace

void NetSettings::SetProvider(Provider provider) {
    std::lock_guard<std::mutex> lock(g_lock);
    CurrentProvider() = std::move(provider);
}

std::string NetSettings::Get(std::string_view key) {
    // The call runs on a copy outside the lock, so a provider may itself call Get or SetProvider.
    Provider provider;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        provider = CurrentProvider();
    }
    if (!provider) return {};
    return provider(key).value_or(std::string());
}

}  // namespace Kiv
