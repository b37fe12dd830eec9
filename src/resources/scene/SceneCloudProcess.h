#pragma once
// The cloud loading panel: an enter animation before the switch goes on, a quit animation before
// the panel goes, each ending with a clip event at the clip's length.
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "resources/scene/LoadProcessBase.h"

namespace Engine {
class Animator;
}

namespace Kiv {

class LoadingCloudAnimatorHelper;

class SceneCloudProcess : public LoadProcessBase {
public:
    static constexpr const char* kEnterClip = "Nego_Cloud_enter";
    static constexpr const char* kQuitClip = "Nego_Cloud_quit";
    static constexpr const char* kIdleState = "Nego_Cloud_idle";
    std::string TypeName() const override { return "Kiv.SceneCloudProcess"; }

    void Begin(Action AnimEndCb) override;
    void Finish(Action AnimEndCb) override;
    void PlayCloudAnimation(bool isExit);

    Engine::Animator* loadingCloud() const;
    LoadingCloudAnimatorHelper* helper() const;

protected:
    void Awake() override;

private:
    Engine::Routine Toggle(bool isExit);

    Engine::WeakRef<Engine::Transform> _nego_Cloud;
    Engine::WeakRef<Engine::Animator> _loadingCloud;
    Engine::WeakRef<LoadingCloudAnimatorHelper> _helper;
};

}  // namespace Kiv
