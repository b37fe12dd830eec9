#pragma once
// One visual use of a skill. Lua creates the effect object from a shell, tells it who attacks
// whom and where, and Init spawns the visual instance (a copy of the template whose path Lua
// gave), reads its record and starts the life cycle on the battle clock. The hit, the end and the
// finish go to Lua through CallbackManager; Lua destroys the effect after the finish. The kinds
// derive from this class; each one overrides Init and runs its own timeline in Update.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "world/ObjectBase.h"
#include "world/character/Character.h"

namespace Kiv::B3::Base {

class EffectInfoBase;
class ProjectileBase;

class Effect : public ObjectBase {
public:
    // Effect, its records, the end animation, the follower, the projectile base and the
    // trajectories.
    static void RegisterTypes();

    // ---- set by Lua before Init ---------------------------------------------------------
    void InitAssetPath(const std::string& path) { _assetPath = path; }
    void SetAttackerId(int32_t id) { _attackerId = id; }
    void SetTargetId(int32_t id) { _targetId = id; }
    void SetDefaultPosition(const Engine::Vector3& p) { _position = p; }
    void SetDefaultDirection(const Engine::Vector3& d) { _direction = d; }
    // Euler angles in degrees.
    void SetDefaultRotation(const Engine::Vector3& euler);
    void SetOffsetPosition(const Engine::Vector3& offset) { _offsetPosition = offset; }

    // ---- operations of ObjectBase ---------------------------------------------------------
    void Init(int32_t id) override = 0;
    // Back to the constructed state; the registry calls it on every shell it hands out.
    void Reset() override;
    // The visual instance back to the pool, the attached object destroyed, the id released.
    void Destroy() override;
    // Callback 1 without parameters, then the end animation.
    void OnHitAction(const Engine::Value& o) override;
    // Callback 2.
    void OnEndAction(const Engine::Value& o) override;

    // ---- operations Effect adds, in their order -------------------------------------------
    virtual std::shared_ptr<Engine::GameObject> GetEndAnimateObject() { return nullptr; }
    virtual void PlayEndAnimate();
    virtual void SetProjectleState(bool projectState);
    // Sets the finish flag, then callback 3.
    virtual void Finish();
    // Finish unless finished; destroys nothing.
    void DestroyEffect() override;
    virtual bool IsPause() const { return _isPause; }
    virtual void SetPauseState(bool state);
    virtual ProjectileBase* GetProjectile() { return nullptr; }

    // The per-frame step; Lua may call it too. The base has no timeline.
    void Update() override {}

    bool IsFinish() const { return _finish; }
    // The target is registered, or else there is a default position.
    bool TargetIsLive() const;
    // The first character on go or above it.
    static Character* GetObjectBaseByGameObject(Engine::GameObject* go);
    // Through the resource manager, at local scale one; count is not used.
    std::shared_ptr<Engine::GameObject> SpawnGameObject(const std::string& path,
                                                        const Engine::Vector3& position,
                                                        const Engine::Quaternion& rotation,
                                                        bool isCache, int32_t count = 1);
    // Back through the resource manager, without what placement added; nothing is skipped.
    void DeSpawnGameObject(const std::shared_ptr<Engine::GameObject>& go);

    // Read by tests and the debug console.
    int32_t attackerId() const { return _attackerId; }
    int32_t targetId() const { return _targetId; }
    const std::string& assetPath() const { return _assetPath; }
    const std::shared_ptr<Engine::GameObject>& visual() const { return _effect; }
    EffectInfoBase* effectInfo() const { return _effectInfo.get(); }
    float delayTime() const { return _delayTime; }
    float startHitTime() const { return _startHitTime; }
    float lifeTime() const { return _lifeTime; }
    float endHitTime() const { return _endHitTime; }

protected:
    Effect() = default;

    // Each timer counted down by one battle frame; true once it reached zero or below.
    bool DelayUpdate();
    bool PreUpdate();
    bool SufUpdate();
    // The frame's gates up to the end of the start-hit wait, activate aiming the visual when it
    // shows after its delay (false when that finished the effect); false when the frame stops.
    bool StepToHit(bool started, const std::function<bool()>& activate);

    // Spawns the visual instance at the spawn pose (pooled unless isCache is false) and takes its
    // first record. A record that is missing or not a Record is logged and the effect finishes,
    // so that Lua destroys it; the answer is then null.
    template <class Record>
    Record* SpawnVisual(bool isCache = true) {
        return dynamic_cast<Record*>(
            SpawnVisualRecord([](EffectInfoBase* r) { return dynamic_cast<Record*>(r) != nullptr; },
                              Engine::TypeRegistry::Get().InfoOf<Record>().fullName, isCache));
    }
    // The delay and end-hit times from the record; a visual with a delay hides at once.
    void TakeBaseTimers(const EffectInfoBase& info);
    // Shows the visual once its delay passed; true when this call showed it.
    bool ShowAfterDelay();
    // Whether this effect is registered under its id: shells not in use (the registry's
    // prototype, parked ones) run no timeline.
    bool IsRegistered() const;
    // The registered character of that id, or null.
    static Character* FindCharacter(int32_t id);
    // To Lua; false when the callback destroyed or reused this effect (touch nothing then).
    bool Report(int32_t callbackId, std::optional<std::vector<int32_t>> parameters = std::nullopt);
    // A token that changes whenever this shell is destroyed or handed out again.
    uint64_t Use() const { return _use; }

    Engine::WeakRef<EffectInfoBase> _effectInfo;
    int32_t _attackerId = 0;
    int32_t _targetId = 0;
    float _startHitTime = 0;
    float _lifeTime = 0;
    float _endHitTime = 0;
    bool _finish = false;
    float _delayTime = 0;
    Engine::Vector3 _position;
    Engine::Vector3 _direction;
    Engine::Vector3 _offsetPosition;
    Engine::Quaternion _rotation;
    bool _isPause = false;

    bool _hasDelay = false;
    std::string _assetPath;
    std::shared_ptr<Engine::GameObject> _effect;
    std::shared_ptr<Engine::GameObject> _attachObject;

private:
    EffectInfoBase* SpawnVisualRecord(bool (*fits)(EffectInfoBase*), const std::string& wanted,
                                      bool isCache);

    uint64_t _use = 0;
};

}  // namespace Kiv::B3::Base
