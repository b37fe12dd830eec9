#pragma once
// Gives a nested canvas a sort order relative to the canvas above it: its own order on the
// template becomes an offset from that canvas's order.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Canvas.h"

namespace Kiv {

class UIEffectLayerUpdate : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIEffectLayerUpdate"; }

    bool isUpdate = false;
    std::vector<Engine::WeakRef<Engine::Canvas>> canvasList;
    Engine::WeakRef<Engine::Canvas> myCanvas;
    int mySort = 0;

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Kiv
