/*
 * Sends a clip event first to the base player, then looks up its effect path in the manager's
 * current records and hands it to an AnimPlayEventEffect on the same object. The manager is made
 * once and kept.
 */
#include "effects/AnimPlayEventAction.h"

#include "effects/AnimPlayEventEffect.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "util/Util.h"

namespace Kiv {

// GetAnimator may still give null at this point; the manager then has no animator until
// SetAnimator.
AnimateManager& AnimPlayEventAction::animateManager() {
    if (!_animEventsObj) _animEventsObj = std::make_unique<AnimateManager>(GetAnimator());
    return *_animEventsObj;
}

bool AnimPlayEventAction::PlayActionEvent(const std::string& eventName) {
    AnimationPlayer::PlayActionEvent(eventName);
    // Lua may have taken the model away meanwhile.
    if (!IsDestroyed() && gameObject()) CheckPlayAnimateEffect(eventName);
    return true;
}

void AnimPlayEventAction::CheckPlayAnimateEffect(const std::string& eventName) {
    // A copy, because the lookup returns a reference into a record list that handlers called later
    // could change.
    const std::string path = animateManager().GetAnimationEventData(eventName, 0).effectPath;
    if (path.empty()) return;
    auto player = Util::CreateComponent<AnimPlayEventEffect>(gameObject());
    if (!player) return;
    player->IsAutoPlayEditorEffect = isAutoPlayEditorEffect;
    player->LoadEffectList(GetRuningAnimName(), std::vector<std::string>{path}, eventName);
}

void AnimPlayEventAction::OnChangeAnimateEvent(const std::string& targetName) {
    PlayActionEvent("OnChangeAnimateEvent");
    if (!IsDestroyed()) OnChangeAnimate(targetName);
}

}  // namespace Kiv
