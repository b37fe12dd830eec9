#pragma once
// A countdown bar that Lua puts over any object: the bar template on the battle canvas, kept over
// the object (or one of its joints) by a UIFollowTarget. It shows what Lua last sent; it does not
// count down by itself.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "world/ui/UIFollowTarget.h"

namespace Engine {
class Camera;
class GameObject;
class Transform;
}  // namespace Engine

namespace Kiv {

class ObjectProgressTips : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.ObjectProgressTips"; }

    static constexpr const char* _path = "Assets/UI/blood/prefab/ProgBarAndText.prefab";
    static constexpr float kFollowDistance = 30;

    // Spawns the bar with its follower; the calls below need it.
    void Init();
    void SetCanvasAndCamera(Engine::GameObject* canvasGO, Engine::Camera* gameCamera,
                            Engine::Camera* uiCamera);
    // Follows the joint of tr named gua, or tr itself when it has none.
    void SetTargetTransform(Engine::Transform* tr, const std::string& gua);
    void SetWorkingInfo(float remainTime, float totalTime);
    void SetShow(bool isShow);

    float remainTime() const { return _remainTime; }
    float totalTime() const { return _totalTime; }
    Engine::GameObject* tipsObj() const;
    UIFollowTarget* uiFollow() const { return _uiFollow.get(); }

    static void RegisterType();

protected:
    void OnDestroy() override;

private:
    float _remainTime = 0;
    float _totalTime = 0;
    std::shared_ptr<Engine::GameObject> _tipsObj;
    Engine::WeakRef<Engine::Text> _remainTimeText;
    Engine::WeakRef<Engine::Image> _progress;
    Engine::WeakRef<UIFollowTarget> _uiFollow;
};

}  // namespace Kiv
