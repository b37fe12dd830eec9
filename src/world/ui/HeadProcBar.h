#pragma once
// The countdown bar over a working building: the bar template on the battle canvas, kept over the
// model's "gua_hp" joint. The shown time can run faster than the true one after a new remaining
// time comes in, so that the bar fills up exactly when the true countdown ends; the end of the
// countdown removes the bar.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "world/ui/UIFollowTarget.h"

namespace Kiv {

class HeadProcBar : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.HeadProcBar"; }

    static constexpr const char* _procUiPath = "Assets/UI/blood/prefab/ProgBarAndText.prefab";
    static constexpr float kHeightPercent = 0.033f;

    void Init(Engine::Transform* parent, Engine::Transform* target, Engine::Camera* uiCamera,
              Engine::Camera* gameCamera);
    // Adds the bar (true) or removes it (false).
    void Show(bool flag);
    void SetWorkTime(float curtime, float totaltime);

    Engine::GameObject* bar() const;
    UIFollowTarget* follow() const { return _topUiFt.get(); }
    float curTime() const { return _curTime; }
    float showCurTime() const { return _showCurTime; }
    float totalTime() const { return _totalTime; }
    float speed() const { return _speed; }

    static void RegisterType();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void AddBar();
    void RemoveBar();

    Engine::WeakRef<Engine::Transform> _parent;
    Engine::WeakRef<Engine::Transform> _target;
    Engine::WeakRef<Engine::Camera> _uiCam;
    Engine::WeakRef<Engine::Camera> _gameCam;
    std::shared_ptr<Engine::GameObject> _uIProcBar;
    Engine::WeakRef<UIFollowTarget> _topUiFt;
    Engine::WeakRef<Engine::Text> _timeText;
    Engine::WeakRef<Engine::Image> _progressbar;
    float _totalTime = 0;
    float _speed = 1;
    float _curTime = 0;
    float _showCurTime = 0;
};

}  // namespace Kiv
