#pragma once
// An animation player that also spawns the effects bound to the clip events: when an event
// passes through PlayActionEvent, the first record of that event name in the running clip's
// records names the template, which AnimPlayEventEffect spawns on the model.
#include <memory>
#include <string>

#include "effects/AnimateManager.h"
#include "world/AnimationPlayer.h"

namespace Kiv {

class AnimPlayEventAction : public AnimationPlayer {
public:
    bool isAutoPlayEditorEffect = true;

    // Made on first use, for GetAnimator().
    AnimateManager& animateManager();

    virtual Engine::Animator* GetAnimator() { return nullptr; }
    virtual std::string GetRuningAnimName() { return {}; }
    virtual void OnChangeAnimate(const std::string&) {}

    void OnChangeAnimateEvent(const std::string& targetName) override;
    bool PlayActionEvent(const std::string& eventName) override;
    void CheckPlayAnimateEffect(const std::string& eventName);

protected:
    std::unique_ptr<AnimateManager> _animEventsObj;
};

}  // namespace Kiv
