#pragma once
// Forwards the loop point of the video player beside it (the clip's end, and every pass of a
// looping clip) to a callback, with no arguments.
#include "engine/core/Behaviour.h"
#include "engine/video/VideoPlayer.h"
#include "engine/core/Value.h"
#include "util/Util.h"

namespace Kiv {

class UIVideoEvent : public Engine::Behaviour {
public:
    Util::VoidDelegateXArgs onEndReached;

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::WeakRef<Engine::VideoPlayer> _vp;
    int _subscription = 0;
};

}  // namespace Kiv
