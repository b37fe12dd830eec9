#pragma once
// On a template: shows child objects one after another, each `delayTime` seconds (scaled frame
// time) after the component was enabled.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

// One child and its delay. In templates: [{"ref": "<node id>"}, <seconds>].
struct DelayInfo {
    Engine::WeakRef<Engine::GameObject> obj;
    float delayTime = 0;
    bool _isFinish = false;

    void SetFinish(bool finish) { _isFinish = finish; }
    bool GetFinish() const { return _isFinish; }
};

class PrefabChildrenDelay : public Engine::Behaviour {
public:
    std::vector<DelayInfo> list;
    float _runTime = 0;
    bool _isFinish = false;
    int _finishCount = 0;

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace Kiv

namespace Engine {
// Templates write a DelayInfo as [object, seconds].
template <>
struct ValueTraits<Kiv::DelayInfo> {
    static Value To(const Kiv::DelayInfo& d) {
        Value::Array a;
        auto obj = d.obj.lock();
        a.push_back(obj ? Value(std::static_pointer_cast<Object>(obj)) : Value());
        a.push_back(Value(double(d.delayTime)));
        return Value(std::move(a));
    }
    static bool From(const Value& v, Kiv::DelayInfo& out) {
        const auto* a = v.AsArray();
        if (!a || a->size() != 2) return false;
        Kiv::DelayInfo d;
        if (!ValueTraits<WeakRef<GameObject>>::From((*a)[0], d.obj)) return false;
        double seconds = 0;
        if (!(*a)[1].TryDouble(seconds)) return false;
        d.delayTime = float(seconds);
        out = d;
        return true;
    }
};
}  // namespace Engine
