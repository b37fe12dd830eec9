#pragma once
// Blends one image's colour from `fromColor` to `toColor` over `duation` seconds of frame time,
// then calls `finished`.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace Engine {
class Image;
}

namespace Kiv {

class UIInjuredFade : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIInjuredFade"; }

    Engine::WeakRef<Engine::Image> targetImage;
    Engine::Color fromColor = Engine::Color::white();
    Engine::Color toColor = Engine::Color::white();
    float duation = 0;
    std::function<void()> finished;

    // Nothing without a target; else from `fromColor`, with one step at once.
    void StartPlayEffect();
    // Stops and calls `finished`.
    void End();
    bool IsPlayEffect() const { return _isPlay; }
    // Elapsed over duration; 10000 for a zero duration.
    float GetSpeed() const;

    static void RegisterType();

protected:
    void Update() override;
    void OnDestroy() override { finished = nullptr; }

private:
    void Step();

    bool _isPlay = false;
    float _nowTime = 0;
};

}  // namespace Kiv
