#pragma once
// The moving or stretching visual of a flying effect, a component on the effect's template. The
// kinds move their payload; the base keeps the hit flag, the pause and the two end flags that the
// effect base sets.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "util/Util.h"

namespace Kiv::B3::Base {

class ProjectileBase : public Engine::Behaviour {
public:
    static void RegisterTypes();

    bool isHitPoint = false;
    int32_t hitPointCount = 0;
    int32_t playTimes = 0;
    float interval = 0;

    virtual bool IsFinished() const = 0;
    virtual void SetStartPosition(const Engine::Vector3& p) = 0;
    virtual void SetEndPosition(const Engine::Vector3& p) = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual void Destroy() = 0;
    virtual std::shared_ptr<Engine::GameObject> GetMainObject() { return nullptr; }
    virtual void StarDestroy() {
        if (_endDestroy) _endDestroy();
    }
    virtual std::vector<std::shared_ptr<Engine::GameObject>> GetPauseObject() { return {}; }

    void set_EndDestroy(std::function<void()> fn) { _endDestroy = std::move(fn); }
    void set_CallBack(Util::VoidDelegateXArgs fn) { _callBack = std::move(fn); }

    // A new instance of origin at that pose, counted against this projectile's own asset.
    std::shared_ptr<Engine::GameObject> ProjectileInstance(
        const std::shared_ptr<Engine::Object>& origin, const Engine::Vector3& pos,
        const Engine::Quaternion& rot);
    static void ProjectileGameObjectDestroy(const std::shared_ptr<Engine::GameObject>& go);

    void SetPauseState(bool state);
    bool IsPause() const { return _isPause; }
    void SetEndChangeState(bool state) { _isEndChangeVisible = state; }
    void SetEndDestroyState(bool state) { _isEndDestroy = state; }
    bool IsEndChangeVisible() const { return _isEndChangeVisible; }
    bool IsEndDestroy() const { return _isEndDestroy; }
    void Play() {}

protected:
    // A pooled or re-shown visual starts without leftovers, unpaused.
    void OnEnable() override;
    void OnDisable() override { Destroy(); }
    void OnDestroy() override;

    std::function<void()> _endDestroy;
    Util::VoidDelegateXArgs _callBack;
    bool _isPause = false;
    bool _isEndChangeVisible = true;
    bool _isEndDestroy = true;
};

}  // namespace Kiv::B3::Base
