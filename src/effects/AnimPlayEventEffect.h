#pragma once
// Spawns a model's clip-event effects: by template path (a new instance each) or from
// templates, each given an EffectBase that puts it on the model's joint. With
// LoadEffectListEvent set, the request goes to it instead ([paths or templates, event, clip]).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "util/Util.h"

namespace Kiv {

class AnimPlayEventEffect : public Engine::Behaviour {
public:
    static void RegisterTypes();

    Util::VoidDelegateXArgs LoadEffectListEvent;
    // Called with [spawned effect, clip name] for each effect spawned.
    Util::VoidDelegateXArgs OnLoadEffectEvent;
    bool IsAutoPlayEditorEffect = false;

    void LoadEffectList(const std::string& animName, const std::vector<std::string>& gos,
                        const std::string& eventName);
    void LoadEffectList(const std::string& animName,
                        const std::vector<std::shared_ptr<Engine::Object>>& gos,
                        const std::string& eventName);
    void PlayEffects(const std::vector<std::string>& gos, const std::string& animName);
    void PlayEffects(const std::vector<std::shared_ptr<Engine::Object>>& gos,
                     const std::string& animName);
    // The effect's EffectBase, with the model's parent (or the model) as attacker and target.
    void InitEffectBase(Engine::GameObject& effect);
    void EditorInitPlayedEffect(Engine::Transform*, Engine::GameObject*) {}

protected:
    void OnDestroy() override;

private:
    void Spawned(const std::shared_ptr<Engine::GameObject>& effect, const std::string& animName);
};

}  // namespace Kiv
