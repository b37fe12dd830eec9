#pragma once
// A skeletal 2D animation shown on a canvas: skeletal data played by an animation state that
// advances each frame by the frame time times timeScale (not while frozen). The state exists
// once the graphic was initialised with data (at Awake, or by Initialize); until then it is
// null. Nothing is drawn here.
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SkeletalAnimationState.h"
#include "engine/ui/SkeletalData.h"

namespace Engine {

class SkeletalGraphic : public Graphic {
public:
    std::string TypeName() const override { return "Engine.SkeletalGraphic"; }

    std::shared_ptr<SkeletalData> skeletalData;
    // Played on track 0 when the graphic is initialised (none when empty).
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1;
    bool freeze = false;
    std::shared_ptr<Material> material;

    // Null until initialised with data.
    SkeletalAnimationState* animationState() const { return _state.get(); }
    bool IsValid() const { return _state != nullptr; }
    // Grows with every new state, so handlers known by id are only removed from their own.
    int stateGeneration() const { return _generation; }
    // Builds the state from skeletalData; with overwrite, a state that exists is replaced (its
    // handlers go with it). Without data nothing is built.
    void Initialize(bool overwrite);
    // Drops what plays on every track.
    void Clear();

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;

private:
    std::unique_ptr<SkeletalAnimationState> _state;
    int _generation = 0;
};

}  // namespace Engine
