#pragma once
// The critical-hit tip: a dodge tip whose text shows the damage number.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "world/ui/DodgeTips.h"

namespace Kiv {

class CriticalTips : public DodgeTips {
public:
    static constexpr const char* kValuePath = "Nego_BaoJi/TxtC_Value";

    CriticalTips(Engine::Transform* target, const std::string& path);

    void SetText(const std::string& text) override;

private:
    Engine::WeakRef<Engine::Text> _text;
};

}  // namespace Kiv
