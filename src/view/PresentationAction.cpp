/*
 * Sets its object's rotation every frame, either by adding a step or by writing a fixed angle.
 */
#include "view/PresentationAction.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<PresentationAction, Engine::Behaviour>("Kiv.PresentationAction")
        .Field("_isRotate", &PresentationAction::_isRotate)
        .Field("_curRotate", &PresentationAction::_curRotate)
        .Field("_speed", &PresentationAction::_speed);
    return true;
}();
}  // namespace

void PresentationAction::Update() {
    Engine::Transform* t = transform();
    // The turning step is per frame, not per second: _speed 1 turns 60 degrees a second at 60
    // frames a second. The held angle is absolute, so an upright object keeps the same heading
    // however often it is written.
    if (_isRotate)
        t->Rotate(Engine::Vector3::up(), _speed, Engine::Space::World);
    else
        t->set_rotation(Engine::Quaternion::AngleAxis(_curRotate, t->up()));
}

}  // namespace Kiv
