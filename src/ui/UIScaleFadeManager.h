#pragma once
// The children of a panel pop in one after another, one step of onceDution each: a fade shown
// at `from` then `to`, an animator state, and a report to Lua as each next child starts.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "util/Util.h"

namespace Engine {
class Transform;
}

namespace Kiv {

class UIScaleFadeManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIScaleFadeManager"; }

    bool isAwakeStart = false;
    bool isStartImmediate = true;
    bool isCloneAnimate = false;
    bool isForcedActive = true;
    bool autoOptimizeAnimCullMode = false;
    float onceDution = 0.2f;  // seconds between children
    float nextDution = 0.1f;
    float to = 1;
    float from = 0.5f;
    std::string animateName = "scale";
    int animateTag = -1;
    std::string endAnimateName;
    int endAnimateTag = -1;
    std::string childName;
    std::string filterChildName;
    int childDeepCount = 1;
    bool skipHideChildren = false;
    Util::VoidDelegateXArgs finished;
    Util::VoidDelegateXArgs onceFinished;
    bool isReStart = false;
    std::vector<Engine::WeakRef<Engine::Transform>> _allChild;
    bool isStart = false;
    int nowIndex = 0;
    float nowTime = 0;
    float onceAnimTime = 0;  // longest total clip time seen

    void StartAnimate();
    void StopAnimate();

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Collect(Engine::Transform* node, int depth);
    bool Admits(const std::string& name) const;
    void StepTo(int index);
    void PlayAnimator(Engine::Transform* child, const std::string& name, int tag, bool clone);
    void ScheduleCullingReset();
};

}  // namespace Kiv
