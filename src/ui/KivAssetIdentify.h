#pragma once
// Marks the asset children a rich text shows, so the text finds and replaces them.
#include <string>

#include "engine/core/Component.h"

namespace Kiv {

class KivAssetIdentify : public Engine::Component {
public:
    std::string TypeName() const override { return "Kiv.KivAssetIdentify"; }
    static void RegisterType();
};

}  // namespace Kiv
