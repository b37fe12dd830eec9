#pragma once
// A component that can be switched off: a disabled behaviour gets no Update, FixedUpdate or
// LateUpdate and receives OnDisable; enabling it again sends OnEnable.
#include "engine/core/Component.h"

namespace Engine {

class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    void set_enabled(bool value);
    // Enabled and its GameObject active in the hierarchy.
    bool isActiveAndEnabled() const;

    bool IsEnabledSelf() const override { return _enabled; }

private:
    bool _enabled = true;
};

}  // namespace Engine
