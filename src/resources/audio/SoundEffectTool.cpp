/*
 * Steps through a list of objects from Update, making at most one copy per frame and keeping its
 * place in currentIndex.
 */
#include "resources/audio/SoundEffectTool.h"

#include "engine/anim/Animator.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"

namespace Kiv {

void SoundEffectTool::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::TypeRegistry::Get()
        .Register<SoundEffectTool, Engine::Behaviour>("Kiv.SoundEffectTool")
        .Field("golist", &SoundEffectTool::golist)
        .Field("aniState", &SoundEffectTool::aniState);
}

void SoundEffectTool::Update() {
    if (currentIndex >= int(golist.size())) return;
    tmInterval += Engine::Time::deltaTime();
    // The timer is never reset, so the thresholds count from the start: 0 s for index 0, 0.5 s for
    // index 1, 1.0 s for index 2. After a long frame the late copies follow one per frame.
    if (tmInterval < currentIndex * 0.5f) return;
    const auto& original = golist[currentIndex];
    float at = float(currentIndex);
    Engine::Vector3 position{at, at, at};
    std::shared_ptr<Engine::GameObject> copy;
    if (auto* t = dynamic_cast<const Engine::Template*>(original.get()))
        copy = Engine::Instantiate(*t, position, Engine::Quaternion::identity());
    else if (auto* go = dynamic_cast<const Engine::GameObject*>(original.get()))
        copy = Engine::Instantiate(*go, position, Engine::Quaternion::identity());
    if (copy && currentIndex < int(aniState.size())) {
        if (auto animator = copy->GetComponent<Engine::Animator>())
            animator->SetInteger("state", aniState[currentIndex]);
    }
    // Advances even when nothing was copied, so a null entry cannot hold up the rest.
    ++currentIndex;
}

}  // namespace Kiv
