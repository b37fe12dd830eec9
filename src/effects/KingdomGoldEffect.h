#pragma once
// A sparkle repeated every intervalTime while its renderer is seen. Instances that come into view
// together take turns: each starts its cycle at least `delay` seconds of real time after the
// previous one (a start slot shared by all of them).
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "util/Util.h"

namespace Kiv {

class KingdomGoldEffect : public Engine::Behaviour {
public:
    static void RegisterTypes();

    static float lastStartTime;  // real time of the last start slot taken, by any instance
    bool isVisible = true;
    bool flag = false;  // waiting for a start slot
    std::shared_ptr<Engine::GameObject> effect;
    float intervalTime = 5;
    float totalTime = 0;
    std::string effectPath;
    float delay = 0.3f;
    Util::VoidDelegateXArgs HitEvent;

    // Gives the sparkle back to the resource manager and drops the callback.
    void Clear();
    void OnBecameVisible();
    void OnBecameInvisible();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
