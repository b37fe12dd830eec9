// The building's footprint and what selecting it shows: the arrow ring for moving it, the
// bounce and blink, the range discs; the box it cuts out of the navigation mesh and the touch
// area that grows while it is being placed.
#include <cmath>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NavMeshObstacle.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "resources/ResourceManager.h"
#include "view/MeshBatchManager.h"
#include "view/SelectObject.h"
#include "world/AnimationSpeed.h"
#include "world/anim/GOAnimCtrlAlpha.h"
#include "world/anim/GOAnimCtrlScale.h"
#include "world/building/Building.h"

namespace Kiv::B3::Base {

namespace {

ResourceManager& Resources() {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) throw std::runtime_error("building: no resources");
    return *resources;
}

// s of the arrow ring: +1 in front and on the right, -1 behind and on the left.
float Side(int i) {
    return i < 2 ? 1.0f : -1.0f;
}

}  // namespace

// Must run before SetBottomArrow(true), which spawns nothing while fewer than four positions are
// stored. Running it again replaces the stored poses but moves no arrow already shown;
// RestoreBottomArrow does that.
void Building::InitBottoms(int32_t width, int32_t height) {
    _width = static_cast<float>(width);
    _height = static_cast<float>(height);
    _bottomsPos.clear();
    _bottomsRotate.clear();
    for (int i = 0; i < 4; ++i) {
        const float s = Side(i);
        _bottomsRotate.push_back(Engine::Quaternion::AngleAxis(90.0f * i, Engine::Vector3::up()));
        // i % 2 selects the axis, so one coordinate is zero: 0 lies at +z, 1 at +x, 2 at -z and 3
        // at -x. For i = 3, x is -(_width + offset) / 2, with a turn of 270 degrees.
        _bottomsPos.emplace_back(s * (_width + offset) * (i % 2) * 0.5f, kBottomArrowY,
                                 s * (_height + offset) * ((i + 1) % 2) * 0.5f);
    }
}

// The corners run round the rectangle from +x +z to -x +z, so neighbouring entries share an edge.
std::vector<Engine::Vector3> Building::GetBottomsEdgePos(const Engine::Vector3& pos) const {
    const float w = GetBottomWidth() / 2;
    const float h = GetBottomHeight() / 2;
    return {{pos.x + h, pos.y, pos.z + w},
            {pos.x + h, pos.y, pos.z - w},
            {pos.x - h, pos.y, pos.z - w},
            {pos.x - h, pos.y, pos.z + w}};
}

void Building::SetBottomArrow(bool state) {
    // Set before the early returns, because SetAttackRange reads this flag to tell showing from
    // fading.
    _activeState = state;
    if (state) {
        // A second ring would replace the holder and put eight arrows in one list, so a shown ring
        // is kept as it is.
        if (!_bottomArrow.empty() || _bottomsPos.size() < 4) return;
        auto holder = Engine::GameObject::Create("bottomArrow");
        Engine::Transform* h = holder->transform();
        h->SetParent(transform(), false);
        h->set_localPosition({0, 0, 0});
        h->set_localScale({1, 1, 1});
        h->set_forward(transform()->forward());
        _bottomArrowParent = holder;
        for (size_t i = 0; i < 4; ++i) {
            auto arrow = Resources().SpawnGameObject(kBottomQuadDirPrefabPath, true);
            Engine::Transform* t = arrow->transform();
            t->SetParent(h, false);
            // Pooled arrows can come back with the pose of their last use, so both are set on each
            // spawn.
            t->set_localRotation(_bottomsRotate[i]);
            t->set_localPosition(_bottomsPos[i]);
            arrow->SetActive(true);
            _bottomArrow.push_back(arrow);
        }
        return;
    }
    if (_bottomArrow.empty()) return;
    ReleaseBottomArrowParent();
}

void Building::ReleaseBottomArrowParent() {
    // The arrows go back to the pool first, so that destroying the holder never takes them.
    for (const auto& arrow : _bottomArrow) {
        if (!Engine::IsAlive(arrow)) continue;
        // SetBottomArrow sets no scale on an arrow it takes out, so the unit scale is restored
        // here.
        arrow->transform()->set_localScale({1, 1, 1});
        ResourceManager::GiveBack(arrow);
    }
    _bottomArrow.clear();
    if (Engine::IsAlive(_bottomArrowParent)) {
        _bottomArrowParent->transform()->SetParent(nullptr);
        Engine::DestroyImmediate(_bottomArrowParent);
    }
    _bottomArrowParent.reset();
}

// The arguments belong to the +z, +x, -z and -x arrows in that order. Zero hides an arrow, and a
// later non-zero value moves it without showing it again; RestoreBottomArrow does that.
void Building::ModifyBottomArrow(int32_t d1, int32_t d2, int32_t d3, int32_t d4) {
    const int32_t offsets[4] = {d1, d2, d3, d4};
    for (size_t i = 0; i < _bottomArrow.size() && i < 4; ++i) {
        const auto& arrow = _bottomArrow[i];
        if (!Engine::IsAlive(arrow)) continue;
        const int32_t d = offsets[i];
        if (d == 0) {
            arrow->SetActive(false);
            continue;
        }
        const float s = Side(static_cast<int>(i));
        Engine::Transform* t = arrow->transform();
        // With _width 2 and d = 1 the +x arrow lands at (2 * 2 + 3) / 2 = 3.5. Its y is read back,
        // so only x and z change.
        t->set_localPosition({s * (_width * (d + 1) + 3) * (i % 2) * 0.5f, t->localPosition().y,
                              s * (_height * (d + 1) + 3) * ((i + 1) % 2) * 0.5f});
    }
}

// Undoes ModifyBottomArrow: hidden arrows show again and return to their InitBottoms positions.
void Building::RestoreBottomArrow() {
    for (size_t i = 0; i < _bottomArrow.size() && i < _bottomsPos.size(); ++i) {
        const auto& arrow = _bottomArrow[i];
        if (!Engine::IsAlive(arrow)) continue;
        arrow->SetActive(true);
        arrow->transform()->set_localPosition(_bottomsPos[i]);
    }
}

Engine::Animator* Building::selectAnimator() const {
    return _selectAni.get();
}

SelectObject* Building::selectObject() const {
    return _selectObjectCom.get();
}

Engine::NavMeshObstacle* Building::navMeshObstacle() const {
    return _navMeshObstacle.get();
}

// The animator is added once and kept for later selections, while the blink component comes and
// goes with the selection. The model leaves the mesh batch while it blinks and goes back on
// deselection if it is active.
void Building::SetActiveState(bool state) {
    _activeState = state;
    if (state) {
        if (!_selectAni) {
            auto animator = gameObject()->AddComponent<Engine::Animator>();
            animator->set_runtimeAnimatorController(
                std::dynamic_pointer_cast<Engine::RuntimeAnimatorController>(
                    Resources().SpawnRawResources(kSelectAnimatorControllerPath)));
            _selectAni = animator;
        }
        _selectAni->Play(kSelectAnimationName, 0, 0);
        // Selecting again while the blink is there only restarts the bounce, without a second
        // component or batch removal.
        if (_selectObjectCom) return;
        // Without a model there is nothing to blink: the bounce alone.
        auto model = GetModel();
        if (!model) return;
        if (MeshBatchManager* batch = MeshBatchManager::Instance()) batch->DelBatch(model.get());
        _selectObjectCom = model->AddComponent<SelectObject>();
        for (const auto& speed : _animationSpeeds)
            if (AnimationSpeed* s = speed.get()) s->StartAnimate();
        return;
    }
    if (auto blink = _selectObjectCom.lock()) {
        _selectObjectCom = nullptr;
        Engine::DestroyImmediate(blink);
        auto model = GetModel();
        if (model && model->activeSelf()) {
            if (MeshBatchManager* batch = MeshBatchManager::Instance())
                batch->AddBatch(model.get(), _layer);
        }
    }
}

// Drops discs, arrows and blink at once, without the fade of SetAttackRange, and leaves
// _activeState, the animator and the mesh batch as they are.
void Building::ReleaseSelection() {
    ReleaseAtkRange(_atkRangeOutside);
    ReleaseAtkRange(_atkRangeInside);
    ReleaseBottomArrowParent();
    if (auto blink = _selectObjectCom.lock()) Engine::DestroyImmediate(blink);
    _selectObjectCom = nullptr;
}

// _activeState decides what the call does, so SetBottomArrow or SetActiveState must come first.
// While it is set, a range of zero or less leaves that disc as it was; otherwise the ranges are
// ignored and both discs fade.
void Building::SetAttackRange(float minAtkRange, float maxAtkRange) {
    if (_activeState) {
        if (minAtkRange > 0) {
            // The old disc is given back before its field is overwritten, as the field is what the
            // release works from.
            ReleaseAtkRange(_atkRangeInside);
            _atkRangeInside = CreateAtkRange(kAtkRangeInsidePrefabPath, minAtkRange);
        }
        if (maxAtkRange > 0) {
            ReleaseAtkRange(_atkRangeOutside);
            _atkRangeOutside = CreateAtkRange(kAtkRangeOutsidePrefabPath, maxAtkRange);
        }
        return;
    }
    FadeAtkRange(_atkRangeInside);
    FadeAtkRange(_atkRangeOutside);
}

std::shared_ptr<Engine::GameObject> Building::CreateAtkRange(const std::string& path,
                                                             float atkRange) {
    auto disc = Resources().SpawnGameObject(path, true);
    Engine::Transform* t = disc->transform();
    t->SetParent(transform(), false);
    // Flat on the ground whichever way the building faces.
    t->set_rotation(Engine::Quaternion::Euler(90, 0, 0));
    t->set_localPosition({0, kAtkRangeY, 0});
    // Lying flat, the disc spans the ground with its x and y: a range of 5 gives a scale of 10 by
    // 10, the full diameter.
    t->set_localScale({2 * atkRange, 2 * atkRange, 1});
    if (auto renderer = disc->GetComponent<Engine::Renderer>()) {
        if (auto material = renderer->material()) material->SetColor("_Color", {1, 1, 1, 1});
    }
    disc->SetActive(true);
    if (auto scale = disc->GetComponent<GOAnimCtrlScale>()) scale->Play(0);
    return disc;
}

// Takes the field itself by reference and clears it, so the building does not hand the same disc
// back twice.
void Building::ReleaseAtkRange(std::shared_ptr<Engine::GameObject>& disc) {
    ResourceManager::GiveBack(disc);
    disc.reset();
}

void Building::FadeAtkRange(std::shared_ptr<Engine::GameObject>& field) {
    if (!Engine::IsAlive(field)) return;
    auto disc = field;
    if (auto scale = disc->GetComponent<GOAnimCtrlScale>()) scale->Play(1);
    auto alpha = disc->GetComponent<GOAnimCtrlAlpha>();
    // The callback releases the disc it was made for, and only while this building still
    // shows it: a disc replaced or released meanwhile may already serve another building.
    Engine::WeakRef<Building> self(this);
    Engine::WeakRef<Engine::GameObject> made(disc);
    // A flag records which field was passed, since a reference into the building would dangle once
    // the building is gone.
    const bool inside = &field == &_atkRangeInside;
    if (alpha) {
        alpha->Play(0, [self, made, inside] {
            Building* b = self.get();
            if (!b) return;
            auto& current = inside ? b->_atkRangeInside : b->_atkRangeOutside;
            if (current && current.get() == made.get()) b->ReleaseAtkRange(current);
        });
        if (alpha->isPlay()) return;
    }
    // Nothing would fade it out, so it goes now.
    ReleaseAtkRange(field);
}

// x and y are the box's extents along x and z. The first call adds the obstacle and makes the
// model's collider a trigger, a box if there is one, else a capsule; later calls only update
// centre, size and carving.
void Building::InitObstacleCenter(float x, float y, float cx, float cz) {
    auto obstacle = _navMeshObstacle.lock();
    if (!obstacle) {
        obstacle = gameObject()->AddComponent<Engine::NavMeshObstacle>();
        _navMeshObstacle = obstacle;
        if (auto model = GetModel()) {
            if (auto box = model->GetComponent<Engine::BoxCollider>()) {
                _bc = box;
                box->isTrigger = true;
            } else if (auto capsule = model->GetComponent<Engine::CapsuleCollider>()) {
                _cc = capsule;
                capsule->isTrigger = true;
            }
        }
        obstacle->shape = Engine::NavMeshObstacleShape::Box;
        obstacle->carvingTimeToStationary = -1;
    }
    obstacle->center = {cx, 1, cz};
    obstacle->size = {x, 2, y};
    obstacle->carving = true;
}

void Building::SetEnableNavMeshObstacle(bool isEnable) {
    if (Engine::NavMeshObstacle* obstacle = _navMeshObstacle.get())
        if (obstacle->enabled() != isEnable) obstacle->set_enabled(isEnable);
}

// Growth starts from the remembered original size, so calls do not add up: a box 4 wide with
// offset 2 is 6 wide however often this runs. The first kind found wins, in the order box,
// capsule, sphere.
void Building::ChangeColliderSize(const Engine::Vector3& offset) {
    auto model = GetModel();
    if (!_bc && model) _bc = model->GetComponentInChildren<Engine::BoxCollider>();
    if (Engine::BoxCollider* box = _bc.get()) {
        // A zero size means nothing is remembered yet; the radii below use the same marker.
        if (_bcSize == Engine::Vector3(0, 0, 0)) _bcSize = box->size;
        box->size = _bcSize + offset;
        return;
    }
    if (!_cc && model) _cc = model->GetComponentInChildren<Engine::CapsuleCollider>();
    if (Engine::CapsuleCollider* capsule = _cc.get()) {
        if (_ccRadius <= 0) _ccRadius = capsule->radius;
        // Half the offset on the radius widens the diameter by all of it: radius 2 and offset 2
        // give radius 3, so 4 across becomes 6.
        capsule->radius = _ccRadius + offset.x * 0.5f;
        return;
    }
    if (!_sc && model) _sc = model->GetComponentInChildren<Engine::SphereCollider>();
    if (Engine::SphereCollider* sphere = _sc.get()) {
        if (_scRadius <= 0) _scRadius = sphere->radius;
        sphere->radius = _scRadius + offset.x * 0.5f;
    }
}

// The remembered sizes stay, so ChangeColliderSize can grow from them again. A collider that was
// never grown has none and is left alone.
void Building::RestoreColliderSize() {
    if (Engine::BoxCollider* box = _bc.get(); box && _bcSize != Engine::Vector3(0, 0, 0))
        box->size = _bcSize;
    if (Engine::CapsuleCollider* capsule = _cc.get(); capsule && _ccRadius > 0)
        capsule->radius = _ccRadius;
    if (Engine::SphereCollider* sphere = _sc.get(); sphere && _scRadius > 0)
        sphere->radius = _scRadius;
}

void Building::ForgetModelColliders() {
    // Restoring must precede the clearing, as it needs both references and sizes. Zeroed sizes
    // make the next model's colliders be measured afresh instead of taking over the old values.
    RestoreColliderSize();
    _bc = nullptr;
    _cc = nullptr;
    _sc = nullptr;
    _bcSize = {0, 0, 0};
    _ccRadius = 0;
    _scRadius = 0;
}

// Reads the live collider, so growth by ChangeColliderSize shows up here. The footprint width
// answers until a box or capsule has been found by InitObstacleCenter or ChangeColliderSize.
float Building::GetWidth() const {
    if (Engine::CapsuleCollider* capsule = _cc.get()) return capsule->radius;
    if (Engine::BoxCollider* box = _bc.get()) return box->size.x;
    return _width;
}

float Building::GetLength() const {
    if (Engine::CapsuleCollider* capsule = _cc.get()) return capsule->radius;
    if (Engine::BoxCollider* box = _bc.get()) return box->size.z;
    return _height;
}

float Building::GetHeight() const {
    if (Engine::CapsuleCollider* capsule = _cc.get()) return capsule->height;
    if (Engine::BoxCollider* box = _bc.get()) return box->size.y;
    return 2;
}

}  // namespace Kiv::B3::Base
