#pragma once
// The blinking highlight of a selected building's model: the "_Color" of its renderers' own
// materials swings between white and grey (renderers at or below a "BottomQuad" node keep
// theirs). Disabled or removed, it leaves them white and the model at scale 1.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace Kiv {

class SelectObject : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.SelectObject"; }

    float colorSpeed = 0.5f;
    float mDelta = 0.8f;  // length of one half
    float mTime = 0.8f;   // left in the current half
    bool mIsDark = true;
    Engine::Color mColor_diff{0.5f, 0.5f, 0.5f, 1};

    // The colour last applied.
    const Engine::Color& color() const { return _color; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Apply(const Engine::Color& c);
    void Restore();

    std::vector<Engine::WeakRef<Engine::Renderer>> mRenderer;
    Engine::Color _color{1, 1, 1, 1};
};

}  // namespace Kiv
