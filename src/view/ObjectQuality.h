#pragma once
// Optional detail objects of a model, shown only in high quality. Spawning and the quality
// switch send the message "SetQuality" with the current setting.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Kiv {

class ObjectQuality : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.ObjectQuality"; }

    std::vector<Engine::WeakRef<Engine::GameObject>> _hightQualitys;
    bool _isHight = true;

    // An equal value changes nothing; else every listed object is shown or hidden.
    void SetQuality(bool high);

    static void RegisterType();
};

}  // namespace Kiv
