#pragma once
// Scales an effect with the UI: at start, this transform (and, with childHasScale, every
// descendant) takes its scale at creation times the scale of the nearest scale source above.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "ui/UIEffectScaleParent.h"

namespace Kiv {

class UIEffectScale : public Engine::Behaviour {
public:
    enum class ValueType { Radio = 1, Value = 2 };

    std::string TypeName() const override { return "Kiv.UIEffectScale"; }

    bool childHasScale = false;
    bool findOnlyParent = false;
    ValueType _valueType = ValueType::Radio;
    Engine::WeakRef<UIEffectScaleParent> _parent;
    // Local scales at creation, by transform instance id.
    std::map<int64_t, Engine::Vector3> _childScale;

    // Applies the source's scale again.
    void UpdateScale();

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;

private:
    void Apply(Engine::Transform& t, const Engine::Vector3& s) const;
};

}  // namespace Kiv
