/*
 * Start derives the grid's corner and height from two scene objects, and Update compares the
 * position with the one stored a frame earlier to tell moving from resting. A moving object just
 * has its height corrected; a resting one is also snapped. If either scene object is missing,
 * _ready stays false and the object is left alone.
 */
#include "view/GridTester.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<GridTester, Engine::Behaviour>("Kiv.GridTester")
        .Field("sizeX", &GridTester::sizeX)
        .Field("sizeY", &GridTester::sizeY);
    return true;
}();
}  // namespace

void GridTester::Start() {
    auto click = Engine::GameObject::Find("HelpRoot/ClickArea");
    auto building = Engine::GameObject::Find("HelpRoot/BuildingArea");
    if (!click || !building) return;
    Engine::Vector3 b = building->transform()->position();
    Engine::Vector3 scale = building->transform()->localScale();
    int sx = static_cast<int>(scale.x), sz = static_cast<int>(scale.z);
    // The building area is centred on its position, so half its whole-number size leads to the
    // corner: x 10 with scale 41 gives 10 - 20 = -10.
    _origin = {b.x - static_cast<float>(sx / 2), click->transform()->position().y,
               b.z - static_cast<float>(sz / 2)};
    _lastPosition = transform()->position();
    _ready = true;
}

void GridTester::Update() {
    if (!_ready) return;
    Engine::Transform* t = transform();
    Engine::Vector3 p = t->position();
    if (p == _lastPosition) {
        float fx = static_cast<float>(sizeX) * 0.5f, fz = static_cast<float>(sizeY) * 0.5f;
        // Snaps the footprint's corner, not its centre, so odd and even sizes both fill whole
        // cells. With origin 0 and size 3, x 5.2 gives floor(3.7) = 3 and then 4.5, covering cells
        // 3 to 6.
        float gx = std::floor(p.x - _origin.x - fx), gz = std::floor(p.z - _origin.z - fz);
        p = {_origin.x + gx + fx, _origin.y, _origin.z + gz + fz};
    }
    p.y = _origin.y;
    t->set_position(p);
    // Storing the corrected position lets the next frame see the object as resting.
    _lastPosition = p;
}

}  // namespace Kiv
