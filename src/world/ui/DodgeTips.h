#pragma once
// A short-lived tip over a character's head (a dodge or block tip, an invulnerability tip): a UI
// object spawned under the character's top UI that ages with the battle clock and is finished
// once older than its show time. The character stacks, ages and destroys its tips.
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vector3.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Kiv {

class DodgeTips {
public:
    using TipsOnDestroy = std::function<void()>;

    static constexpr const char* kDodgeImagePath = "Nego_GeDang/ImgC_GeDang";

    // Spawns the template at path under target (local position zero, scale one).
    DodgeTips(Engine::Transform* target, const std::string& path);
    virtual ~DodgeTips() = default;
    DodgeTips(const DodgeTips&) = delete;
    DodgeTips& operator=(const DodgeTips&) = delete;

    // Called once, by Destroy.
    TipsOnDestroy tipsOnDestroy;

    float ShowTime() const { return _showTime; }
    void set_ShowTime(float seconds) { _showTime = seconds; }
    float age() const { return _time; }

    // The dodge image shows the sprite at the path (none when the asset is no sprite).
    void SetDodgeImg(const std::string& imgDodgePath);
    void SetPosition(const Engine::Vector3& pos);
    // A plain tip has no text.
    virtual void SetText(const std::string& text);
    void Update(float time);
    bool isFinish() const { return _time > _showTime; }
    // Reports the end and gives the tip's object back.
    void Destroy();

    Engine::GameObject* ui() const { return _ui.get(); }

protected:
    float _showTime = 0.7f;
    float _time = 0;
    std::shared_ptr<Engine::GameObject> _ui;
};

}  // namespace Kiv
