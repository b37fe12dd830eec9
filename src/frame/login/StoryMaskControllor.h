#pragma once
// A dissolve over a UI image: the float "_DissolutionPower" of the image's material runs from
// -0.1 to 1 (appearing) or from 1 to -0.1 (disappearing, after which the object is hidden) over
// the given time, then the callback is called once.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "util/Util.h"

namespace Engine {
class Image;
class Material;
}  // namespace Engine

namespace Kiv {

class StoryMaskControllor : public Engine::Behaviour {
public:
    static constexpr const char* kProperty = "_DissolutionPower";

    std::string TypeName() const override { return "Kiv.StoryMaskControllor"; }

    Engine::WeakRef<Engine::Image> _img;
    // The image's material (set on the template beside the image).
    std::shared_ptr<Engine::Material> _mat;

    void Play(bool isPos, float time, Util::VoidDelegateXArgs callback);
    // Sets the dissolve value when the material has it.
    void SetAlpha(float value);

    bool isFinish() const { return _isFinish; }

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override { finishCallback = nullptr; }

private:
    void SetValue(float value);

    bool _isFinish = true;
    bool _isPositiveDir = true;
    float _countTime = 0;
    float _maxTime = 0;
    Util::VoidDelegateXArgs finishCallback;
};

}  // namespace Kiv
