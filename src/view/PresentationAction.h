#pragma once
// A turntable: turns its object about the world up axis by _speed degrees each frame, or holds
// it at _curRotate degrees about its own up axis.
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class PresentationAction : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.PresentationAction"; }

    bool _isRotate = false;
    float _curRotate = 0;
    float _speed = 1;

protected:
    void Update() override;
};

}  // namespace Kiv
