#pragma once
// Fades all graphics of its object (through its UIAlpha) from `from` to `to` over `duration`
// seconds of frame time. A negative `from` means no gradual change: `to` is set at the end.
// The component enables itself when started and disables itself when done.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class UIFade : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIFade"; }

    float to = 1;
    float from = -1;
    float duration = 0;
    std::function<void()> finished;
    std::function<void()> started;
    bool isAwakeStart = false;

    void StartFade(bool grad);
    // Applies `to` (when the object has a UIAlpha), calls `finished`, stops.
    void FinishFade();
    // The object's UIAlpha (added when missing) applies the alpha at once.
    void SetAlpha(float alpha);
    void StopFade();

    bool isStart() const { return _isStart; }
    float timeDe() const { return _timeDe; }

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ApplyCurrent();

    float _timeDe = 0;
    bool _isStart = false;
    bool _isGrad = false;
};

}  // namespace Kiv
