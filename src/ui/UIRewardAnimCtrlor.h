#pragma once
// Reward cells grow one by one: the children of the object scale up along a curve, a fixed
// step of curve time per frame, and each is reported to Lua by index when it has finished.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace Kiv {

class UIRewardAnimCtrlor : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIRewardAnimCtrlor"; }

    float fireDelay = 0;     // seconds before the first cell
    float fireDelta = 0.1f;  // curve time added per frame
    Engine::AnimationCurve functionCurve{{{0, 0, 0, 1}, {1, 1, 1, 0}}};
    float gone = 0;
    float firegone = 0;
    bool isend = false;
    bool isPause = false;
    int lastIndex = -1;
    Engine::WeakRef<Engine::Transform> lastRect;
    Engine::Vector3 lastScale;
    std::function<void(int index)> animFinished;

    // Hides every cell and starts over; rearm re-arms the start wait.
    void Launch(bool rearm, std::function<void(int index)> func);
    void SetPause() { isPause = true; }
    void StopPause() { isPause = false; }

    static void RegisterType();

protected:
    void Update() override;
    void OnDestroy() override { animFinished = nullptr; }

private:
    void Next();
};

}  // namespace Kiv
