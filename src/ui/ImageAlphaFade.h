#pragma once
// Fades the alpha of a mesh renderer's own material colour between `MinAlpha` and `MaxAlpha`
// every `OneTime` seconds of the battle clock, forever: back and forth with `IsLinear`, else
// restarting from `MinAlpha`.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace Engine {
class GameObject;
class MeshRenderer;
}  // namespace Engine

namespace Kiv {

class ImageAlphaFade : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.ImageAlphaFade"; }

    Engine::WeakRef<Engine::MeshRenderer> meshRender;
    float MinAlpha = 0;
    float MaxAlpha = 1;
    float OneTime = 1;
    bool IsLinear = true;
    float delta = 0;
    float time = 0;
    Engine::Color fromColor = Engine::Color::black();
    Engine::Color toColor = Engine::Color::black();

    // Null for no object or one without a mesh renderer; else its fade (added when missing)
    // on that renderer.
    static std::shared_ptr<ImageAlphaFade> Get(Engine::GameObject* go);

    static void RegisterType();

    // The battle clock's frame time. The world library installs it (this folder cannot see
    // that clock); until then the engine's frame time stands in.
    using ClockHook = std::function<float()>;
    static ClockHook& BattleDeltaTime();

protected:
    void OnEnable() override { Restart(); }
    void Update() override;

private:
    // Back to the start, with the ends taken from the material's colour.
    void Restart();
};

}  // namespace Kiv
