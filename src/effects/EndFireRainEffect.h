#pragma once
// A rain of falling items around a point: one item drops at once and one more on every beat of
// the life, randomly in a disc or at the record's positions in turn; each item flies its arc,
// reports where it lands (x, y, z times 1000), leaves a landing effect for its end-hit time and
// expires. Whenever no item is pending the end-hit time runs, so the rain may end before its life.
#include <memory>
#include <vector>

#include "effects/Effect.h"
#include "effects/EndFireRainEffectInfo.h"
#include "effects/ParabolaTrajectory.h"

namespace Kiv::B3::Base {

class EndFireRainEffect : public Effect {
public:
    // One falling item.
    class FireRain {
    public:
        std::shared_ptr<Engine::GameObject> itemFire;
        std::shared_ptr<Engine::GameObject> itemEnd;
        Engine::WeakRef<ParabolaTrajectory> parabolaControl;
        bool finish = false;
        bool hit = false;
        float endTime = 1;
        // Where it lands when the item has no arc of its own.
        Engine::Vector3 landing;
    };

    void Init(int32_t id) override;
    void Reset() override;
    void Destroy() override;
    void Update() override;
    // Callback 1 with the int array o (none when o is not one).
    void OnHitAction(const Engine::Value& o) override;
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }

    void AddFireRain();
    void AddCircleEffect();
    // False when a landing report destroyed or reused this effect.
    bool CheckCreateEndEffectLifeTime();

    const std::vector<FireRain>& fireRainList() const { return _fireRainList; }
    const std::shared_ptr<Engine::GameObject>& circleEffect() const { return _circleEffect; }
    int32_t count() const { return _count; }
    // A landing point as reported: each coordinate times 1000, toward zero.
    static Engine::Value LandingReport(const Engine::Vector3& p);

private:
    std::shared_ptr<Engine::GameObject> Clone(const std::shared_ptr<Engine::Object>& origin,
                                              const Engine::Vector3& at);
    static void DestroyClone(std::shared_ptr<Engine::GameObject>& go);

    float _effectBeat = 0;
    std::vector<FireRain> _fireRainList;
    Engine::WeakRef<EndFireRainEffectInfo> _endEffectInfo;
    float _escapeTime = 0;
    std::shared_ptr<Engine::GameObject> _circleEffect;
    int32_t _count = 0;
};

}  // namespace Kiv::B3::Base
