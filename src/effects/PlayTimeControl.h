#pragma once
// Switches its listed objects on one after another on the battle clock: object i comes on once
// the delays _time[0..i] have passed; finished once the last one is on.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Kiv {

class PlayTimeControl : public Engine::Behaviour {
public:
    static void RegisterTypes();

    std::vector<Engine::WeakRef<Engine::GameObject>> _objList;
    std::vector<float> _time;  // delay of each object after the previous one
    float _beginTime = 0;
    std::vector<float> _totalTimes;
    bool _isFinish = false;
    bool _isDestroy = false;

    // Destroys every listed object (once); the stepping stops.
    void Destroy();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
