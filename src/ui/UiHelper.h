#pragma once
// Two lists that Lua fills and reads for its tutorial steps; no behaviour of its own.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Engine {
class GameObject;
}

namespace Kiv {

class UiHelper : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UiHelper"; }

    std::vector<std::shared_ptr<Engine::GameObject>> _guideGoList;
    std::vector<std::string> _guideGoKeyList;

    static void RegisterType();
};

}  // namespace Kiv
