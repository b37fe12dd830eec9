#pragma once
// Spawns copies of an effect under a UI element, turned evenly about z; sorts their renderers
// just above (or below) the enclosing canvas, fades their tint in along a curve for the first
// seconds, and removes them after their run when asked to.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/AnimationCurve.h"

namespace Kiv {

// The name of the object at the top of the component's hierarchy ("" without one), which the
// UI effects name in their log lines.
std::string EffectRootName(const Engine::Component& c);

class UIEffectCreator : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIEffectCreator"; }

    int count = 1;
    std::shared_ptr<Engine::Object> effectAsset;  // a stored template or a live object
    bool fadeIn = false;
    Engine::AnimationCurve showCurve;
    Engine::WeakRef<Engine::GameObject> rootObj;
    bool isBelow = false;
    bool awakeInit = true;
    bool isAutoRemove = false;
    float removeTime = -1;  // negative: the effect's own duration
    int sortOrderDiff = 1;
    std::vector<std::shared_ptr<Engine::GameObject>> effectObjects;
    float curTime = 0;
    std::map<std::string, float> materialAlpha;
    float _maxDuration = 0;
    float _nowDuration = 0;
    bool _isStartTimeRemove = false;
    float _fadeEndTime = 2;

    void InitEffectAsset();
    void RemoveEffects();
    std::shared_ptr<Engine::GameObject> GetEffectGameObject() const;
    std::vector<std::shared_ptr<Engine::GameObject>> GetEffectGameObjects() const {
        return effectObjects;
    }
    void ChangeEffectOrderLayer();
    // Seconds of one run of the template's particles; -1 without a template or when one loops.
    float GetEffectDuration() const;
    // Multiplies the "_TintColor" alpha first seen per object name by value.
    void ChangeEffectAlpha(float value, Engine::GameObject* effectObj, bool changeChild);

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
