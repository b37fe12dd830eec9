#pragma once
// Runs the fades of one bar's boss highlights one at a time, in the order their highlights end.
#include <deque>
#include <memory>

#include "engine/core/Object.h"

namespace Kiv {

class BossBloodHighlight;

class BossBloodHighlightManager : public std::enable_shared_from_this<BossBloodHighlightManager> {
public:
    bool isFading = false;
    std::deque<Engine::WeakRef<BossBloodHighlight>> fadeQueue;

    // Registers the highlight with this manager.
    void AddHighLight(BossBloodHighlight& highlight);
    // Its flash is over: it fades now, or after the fades before it.
    void FinishHighlight(BossBloodHighlight& highlight);
    // A fade is over: the next one in line starts.
    void FinishFade();
};

}  // namespace Kiv
