#pragma once
// Drives the skeletal graphic of its object for Lua: plays animations on track 0 and reports
// their completion (only the latest call's callback), swaps material and skeletal data, and on
// the animation's named events activates and plays the animators listed for that name.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/SkeletalEvent.h"
#include "engine/ui/SkeletalGraphic.h"
#include "engine/ui/SkeletalTrackEntry.h"
#include "ui/SkeletonAnim.h"
#include "util/Util.h"

namespace Kiv {

class UIRigControler : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIRigControler"; }

    Engine::WeakRef<Engine::SkeletalGraphic> skeletonGraphic;
    // The completion handler registered by the last RunAnimation (0: none).
    int action = 0;
    std::shared_ptr<Engine::Material> _lastMaterial;
    Engine::WeakRef<Engine::GameObject> root;
    std::vector<std::shared_ptr<SkeletonAnim>> skeletonAnims;
    std::string testAnim;
    bool testAnimLoop = false;
    std::string rigPath;

    // Sets the animation on track 0; callback gets {track entry} at each of its completions.
    void RunAnimation(const std::string& animationName, bool loop,
                      Util::VoidDelegateXArgs callback);
    void SetTimeScale(float value);
    void ChangeColor(const Engine::Color& color);
    void Freeze(bool isFreeze);
    // Releases the material loaded before; loads and sets the one at matPath (none for "").
    void ChangeMaterial(const std::string& matPath);
    // Loads the skeletal data at path and re-initialises the graphic with it.
    void ChangeRigData(const std::string& path);
    // std::out_of_range for an index past either list.
    void SetRigAnimatorState(const std::string& state, int skeIndex, int animatorIndex);
    void OnEventReceive(const std::shared_ptr<Engine::SkeletalTrackEntry>& entry,
                        const std::shared_ptr<Engine::SkeletalEvent>& e);
    void HideGobj();
    void RunAnimForDebug();

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The graphic's state while it is the one the handlers were added to.
    Engine::SkeletalAnimationState* StateOf(int generation) const;
    void Subscribe();
    void Unsubscribe();
    // Follows the graphic to its current state (a new one after each Initialize with data).
    void Resubscribe();

    int _eventHandler = 0;
    int _eventGeneration = -1;
    int _actionGeneration = -1;
};

}  // namespace Kiv
