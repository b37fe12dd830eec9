#pragma once
// Shows, of each item's variants, the one for the screen's shape.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "ui/AdapterItem.h"

namespace Kiv {

class FullScreenAdapter : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.FullScreenAdapter"; }

    std::vector<AdapterItem> adapters;

    static void RegisterType();

protected:
    void Start() override;
};

}  // namespace Kiv
