#pragma once
// Fades a model out: its renderers draw transparent copies of their materials (or, with
// NotchangeMat, their own materials) whose "_Color" alpha follows a curve down to 0; then the
// callback hears the end once, with an empty array.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Renderer.h"
#include "util/Util.h"

namespace Kiv {

class TransparentObject : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.TransparentObject"; }

    static constexpr const char* kTransparentShader = "B3/Engine/Unlit/Transparent";

    bool _isTesting = false;  // authoring switch: a fade without callback on the next frame
    Engine::AnimationCurve m_AniCurve = Engine::AnimationCurve::EaseInOut(0.2f, 0, 0.5f, 1);
    Engine::WeakRef<Engine::Transform> targetTransform;  // its TransparentObject's curve is used
    bool NotchangeMat = false;
    float _runningNeed = 1;

    void Play(Util::VoidDelegateXArgs callback);
    bool IsPlaying() const { return _isPlaying; }
    // Own materials back (or, with NotchangeMat, their alpha back to 1).
    void reset();

    float runningTime() const { return _runningTime; }
    const std::vector<std::vector<std::shared_ptr<Engine::Material>>>& transMaterials() const {
        return _transMaterials;
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetAlpha(float alpha);

    bool _isPlaying = false;
    std::vector<Engine::WeakRef<Engine::Renderer>> _renderers;
    std::vector<std::vector<std::shared_ptr<Engine::Material>>> _orgMaterials;
    std::vector<std::vector<std::shared_ptr<Engine::Material>>> _transMaterials;
    float _runningTime = 0;
    Util::VoidDelegateXArgs _finishcb;
};

}  // namespace Kiv
