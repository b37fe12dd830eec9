#pragma once
// Moves a part of a cell up or down as its horizontal list scrolls: the part's height follows
// how far the cell's centre is from the scrolled position.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/ScrollRect.h"

namespace Kiv {

class ScrollPositionPercentUpdateCell : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.ScrollPositionPercentUpdateCell"; }

    Engine::WeakRef<Engine::ScrollRect> _sr;
    Engine::WeakRef<Engine::Transform> _move;
    float _percent2 = 0;
    float _percent = 0;
    float _distance = 100;
    float _offset = 100;
    bool _isTest = false;
    Engine::Vector3 _v3;
    float runDistance = 0;

    // Finds the scroll view and measures the cell against its content.
    void InitComponent();

    static void RegisterType();

protected:
    void LateUpdate() override;
};

}  // namespace Kiv
