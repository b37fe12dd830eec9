#pragma once
// The animation player of models whose clips carry event effects: it maps the controller's clip
// names to animation ids, plays by id or by clip name and keeps the running clip's name, whose
// records its AnimateManager builds from the model's event-effect file.
#include <map>
#include <memory>
#include <string>

#include "effects/AnimPlayEventAction.h"
#include "engine/assets/AnimationClip.h"
#include "world/AnimationID.h"

namespace Kiv {

class AnimPlayController : public AnimPlayEventAction {
public:
    static void RegisterTypes();

    // Set on the template.
    std::string _effectFilePath;
    std::map<std::string, AnimationID> animations;
    Engine::WeakRef<Engine::Animator> animator;

    using AnimationPlayer::Play;
    void Play(int32_t state);
    void Play(const std::string& animName);
    int32_t GetStateInteger(const std::string& animName) const;
    std::shared_ptr<Engine::AnimationClip> GetAnimationClip(const std::string& clipName) const;
    void SetEffectFilePath(const std::string& path);
    const std::string& GetEffectFilePath() const { return _effectFilePath; }
    void InitAnimations();

    const std::string& runingName() const { return m_runingName; }
    // Also the manager's; the clip's records are built (when it has none) and made current, so
    // that its events find their effects.
    void set_runingName(const std::string& name);

    Engine::Animator* GetAnimator() override { return animator.get(); }
    std::string GetRuningAnimName() override { return m_runingName; }

protected:
    void Awake() override { InitAnimations(); }
    void Start() override;

private:
    std::string m_runingName;
};

}  // namespace Kiv
