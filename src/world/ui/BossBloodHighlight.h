#pragma once
// The piece of a boss's HP bar that was just lost: it flashes (the highlight image fades out over
// its duration), then the fade image shrinks towards the bar's end while fading. The fades of one
// bar run one at a time, in order, through its BossBloodHighlightManager; a highlight destroys
// its object when its fade is done.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "ui/UIAlpha.h"

namespace Kiv {

class BossBloodHighlightManager;

class BossBloodHighlight : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.BossBloodHighlight"; }

    static constexpr float kFadeAlpha = 0.3f;

    Engine::WeakRef<Engine::Image> img;
    Engine::WeakRef<Engine::Image> imgFade;
    Engine::WeakRef<UIAlpha> uiAlpha;
    Engine::WeakRef<UIAlpha> uiFadeAlpha;
    float duration = 0;
    bool isSet = false;
    bool isHighlight = false;
    bool isFade = false;
    float alphaDelta = 0;
    float timer = 0;
    float fadeWidth = 0;
    std::weak_ptr<BossBloodHighlightManager> mgr;

    void SetManager(const std::shared_ptr<BossBloodHighlightManager>& manager);
    void SetDuration(float seconds) { duration = seconds; }
    void StartFade() { isFade = true; }

    static void RegisterType();

protected:
    void Start() override;
    void Update() override;

private:
    void EndHighlight();
    void EndFade();
};

}  // namespace Kiv
