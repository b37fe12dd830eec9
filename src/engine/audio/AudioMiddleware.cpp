/*
 * Holds the loaded banks in one process-wide list and answers bank and event lookups from it.
 * LoadBank parses the bytes, refuses a name already present and appends the bank; UnloadBank and
 * Reset drop the list's share of it.
 */
#include "engine/audio/AudioMiddleware.h"

#include <algorithm>

namespace Engine {

namespace {
// In load order.
std::vector<std::shared_ptr<AudioBank>>& Banks() {
    // Built on first use, so a call made during static initialisation finds a ready list.
    static std::vector<std::shared_ptr<AudioBank>> banks;
    return banks;
}
auto FindBank(const std::string& name) {
    auto& b = Banks();
    return std::find_if(b.begin(), b.end(), [&](const auto& x) { return x->name() == name; });
}
}  // namespace

std::string AudioMiddleware::LoadBank(const std::string& bytes, bool loadSamples,
                                      std::string* error) {
    auto bank = AudioBank::Parse(bytes, error);
    if (!bank) return {};
    // The name is known only after parsing, so a duplicate is parsed first and then dropped; the
    // bank already loaded stays as it was.
    if (FindBank(bank->name()) != Banks().end()) {
        if (error) *error = "bank already loaded: " + bank->name();
        return {};
    }
    bank->samplesLoaded = loadSamples;
    Banks().push_back(bank);
    return bank->name();
}

bool AudioMiddleware::UnloadBank(const std::string& bankName) {
    auto it = FindBank(bankName);
    if (it == Banks().end()) return false;
    Banks().erase(it);
    return true;
}

bool AudioMiddleware::IsBankLoaded(const std::string& bankName) {
    return FindBank(bankName) != Banks().end();
}

std::vector<std::string> AudioMiddleware::LoadedBanks() {
    std::vector<std::string> out;
    for (const auto& b : Banks()) out.push_back(b->name());
    return out;
}

const AudioEventDescription* AudioMiddleware::FindEvent(const std::string& path) {
    auto& b = Banks();
    // Walked from the newest bank: if A and then B describe the same path, B's event is found, and
    // A's again once B is unloaded.
    for (auto it = b.rbegin(); it != b.rend(); ++it) {
        auto e = (*it)->events().find(path);
        // Points into the bank's own table, so use it at once and do not keep it past an unload.
        if (e != (*it)->events().end()) return &e->second;
    }
    return nullptr;
}

void AudioMiddleware::Reset() {
    Banks().clear();
}

}  // namespace Engine
