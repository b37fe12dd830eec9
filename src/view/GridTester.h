#pragma once
// Authoring aid: snaps its object, once it rests, onto the building grid of the scene's
// "HelpRoot" for a footprint of sizeX x sizeY cells, at the click area's height.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class GridTester : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.GridTester"; }

    int sizeX = 3;
    int sizeY = 3;

    const Engine::Vector3& origin() const { return _origin; }

protected:
    void Start() override;
    void Update() override;

private:
    bool _ready = false;
    Engine::Vector3 _origin;
    Engine::Vector3 _lastPosition;
};

}  // namespace Kiv
