#pragma once
// A button without colour transition that shows its pressed state by shrinking to 0.95.
// Callers replace its handlers with onClick.RemoveAllListeners and AddListener.
#include <string>

#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"

namespace Kiv {

class UIButton : public Engine::Button {
public:
    static constexpr Engine::Vector3 btnScale{0.95f, 0.95f, 0.95f};

    std::string TypeName() const override { return "Kiv.UIButton"; }

    static void RegisterType();

protected:
    void Awake() override;
    void DoStateTransition(Engine::SelectionState state) override;
};

}  // namespace Kiv
