#pragma once
// A test bench for sound effects, used by nothing: creates its templates one by one, half a
// second apart, each at (i, i, i), and sets each copy's animator "state" to the given value.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Kiv {

class SoundEffectTool : public Engine::Behaviour {
public:
    // Templates or live objects to copy.
    std::vector<std::shared_ptr<Engine::Object>> golist;
    int currentIndex = 0;
    float tmInterval = 0;
    std::vector<int> aniState;

    static void RegisterType();

protected:
    void Update() override;
};

}  // namespace Kiv
