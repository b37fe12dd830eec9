/*
 * Listens to the video player on its own object from Awake to OnDestroy and passes each loop point
 * to a replaceable callback. Both sides are held weakly, so either may go first.
 */
#include "resources/video/UIVideoEvent.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

void UIVideoEvent::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::VideoPlayer::RegisterType();
    Engine::TypeRegistry::Get().Register<UIVideoEvent, Engine::Behaviour>("Kiv.UIVideoEvent");
}

void UIVideoEvent::Awake() {
    auto player = GetComponent<Engine::VideoPlayer>();
    _vp = player;
    if (!player) return;
    Engine::WeakRef<UIVideoEvent> self(this);
    _subscription = player->AddLoopPointReached([self](Engine::VideoPlayer&) {
        UIVideoEvent* me = self.get();
        if (!me || !me->onEndReached) return;
        auto callback = me->onEndReached;  // the callback may replace or drop itself
        callback({});
    });
}

void UIVideoEvent::OnDestroy() {
    // The subscription is removed only if the player still exists, and the callback is dropped to
    // release whatever it captured.
    if (auto* player = _vp.get()) player->RemoveLoopPointReached(_subscription);
    onEndReached = nullptr;
}

}  // namespace Kiv
