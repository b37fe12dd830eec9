#pragma once
// The audio middleware's runtime: the loaded banks and the events they describe. Emitters look
// their events up here when they start. One per process; main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBank.h"

namespace Engine {

class AudioMiddleware {
public:
    // Loads a bank from its bytes and answers its name; empty with the reason in error when the
    // bytes are not a bank or a bank of that name is loaded already.
    static std::string LoadBank(const std::string& bytes, bool loadSamples, std::string* error);
    // False when no bank of that name is loaded.
    static bool UnloadBank(const std::string& bankName);
    static bool IsBankLoaded(const std::string& bankName);
    static std::vector<std::string> LoadedBanks();
    // The event in the most recently loaded bank that has it; null when none has.
    static const AudioEventDescription* FindEvent(const std::string& path);
    // Every bank unloaded (a new engine in tests).
    static void Reset();
};

}  // namespace Engine
