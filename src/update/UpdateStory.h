#pragma once
// The story page shown over a long download: a pager of story pages that turns by itself every
// circleTime seconds, with page dots, left and right buttons, and an enter button that ends the
// update once it is done. One instance at a time (`Instance`).
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
}  // namespace Engine

namespace UIWidget {
class SwivelScrollViewStory;
}

namespace Kiv {

class UpdateStory : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UpdateStory"; }

    static UpdateStory* Instance();

    float circleTime = 8;  // seconds between automatic turns
    Engine::WeakRef<UIWidget::SwivelScrollViewStory> _SrlC_CelStory;
    Engine::WeakRef<Engine::GameObject> _Btn_Left, _Btn_Right, _Nego_Enter, _Tog_Point;
    // The lookup the page's texts go through; unset: they stay as they are.
    std::function<std::string(const std::string&)> translate;

    int _count = 0;
    float _circleDelta = 0;
    int currentIndex = 0;
    int lastIndex = 0;
    bool hasCircle = false;

    void ShowEnterGame();
    // Hidden, the left button also locks the pager's move to the left.
    void SetLeftShow(bool show);

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnItemOn(int index);
    void ResetCircle();

    bool _enterShown = false;  // ShowEnterGame came, maybe before Start
};

}  // namespace Kiv
