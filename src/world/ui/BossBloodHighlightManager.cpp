/*
 * Passes a single fading slot between highlights: isFading marks it taken, and late arrivals wait
 * in fadeQueue.
 */
#include "world/ui/BossBloodHighlightManager.h"

#include "world/ui/BossBloodHighlight.h"

namespace Kiv {

void BossBloodHighlightManager::AddHighLight(BossBloodHighlight& highlight) {
    // shared_from_this needs the manager to be owned by a shared_ptr; the highlight itself keeps
    // only a weak reference.
    highlight.SetManager(shared_from_this());
}

void BossBloodHighlightManager::FinishHighlight(BossBloodHighlight& highlight) {
    if (isFading) {
        fadeQueue.emplace_back(
            std::static_pointer_cast<BossBloodHighlight>(highlight.shared_from_this()));
        return;
    }
    highlight.StartFade();
    isFading = true;
}

void BossBloodHighlightManager::FinishFade() {
    // A highlight destroyed while waiting (its bar went) is passed over.
    while (!fadeQueue.empty()) {
        Engine::WeakRef<BossBloodHighlight> next = fadeQueue.front();
        fadeQueue.pop_front();
        if (BossBloodHighlight* h = next.get()) {
            h->StartFade();
            return;
        }
    }
    // Reached only when no living highlight waits; otherwise the slot passes on with isFading
    // still true.
    isFading = false;
}

}  // namespace Kiv
