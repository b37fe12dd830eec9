/*
 * Runs the life of a building's model, from the pool and back. Init registers the building and
 * calls CreateModel, which spawns the model under the building's node and then connects the kind's
 * parts, batching, the turning part and animation. DropModel undoes these ties and returns the
 * model; Metamorphose, Clear and Destroy all end up there. The other methods reach the model
 * through GetModel and must cope with there being none.
 */
#include "world/building/Building.h"

#include <cctype>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ResourceManager.h"
#include "util/Util.h"
#include "view/MeshBatchManager.h"
#include "world/AnimationPlayer.h"
#include "world/AnimationSpeed.h"
#include "world/building/ArrowTower.h"
#include "world/building/BuildingFlow.h"
#include "world/building/Bunker.h"
#include "world/building/DisplayBuilding.h"
#include "world/building/WallBuilding.h"

namespace Kiv::B3::Base {

namespace {

// With no quality function installed the answer is yes, so the colour change runs by default.
bool HighQuality() {
    auto& f = ResourceManager::settings().highQuality;
    return f ? f() : true;
}

bool IsMeshRenderer(const Engine::Component& c) {
    return dynamic_cast<const Engine::Renderer*>(&c) &&
           !dynamic_cast<const Engine::SkinnedMeshRenderer*>(&c);
}

bool IsSkinnedRenderer(const Engine::Component& c) {
    return dynamic_cast<const Engine::SkinnedMeshRenderer*>(&c) != nullptr;
}

// Depth first, the node itself first, inactive nodes included: the first changeable part that
// carries a component the test accepts.
Engine::Transform* FirstChangeable(Engine::Transform* node,
                                   bool (*accepts)(const Engine::Component&)) {
    if (!node || !node->gameObject()) return nullptr;
    Engine::GameObject* go = node->gameObject();
    // A matching name without an accepted component does not end the search: the node's children
    // are still tried.
    if (Building::IsChangeMatName(go->name())) {
        for (const auto& c : go->components())
            if (c && !c->IsDestroyed() && accepts(*c)) return node;
    }
    for (Engine::Transform* child : node->children())
        if (Engine::Transform* found = FirstChangeable(child, accepts)) return found;
    return nullptr;
}

}  // namespace

void Building::RegisterTypes() {
    static const bool done = [] {
        auto& r = Engine::TypeRegistry::Get();
        r.Register<Building, Character>("Kiv.B3.Base.Building");
        r.Register<ArrowTower, Building>("Kiv.B3.Base.ArrowTower");
        r.Register<Bunker, Building>("Kiv.B3.Base.Bunker");
        r.Register<DisplayBuilding, Building>("Kiv.B3.Base.DisplayBuilding");
        r.Register<WallBuilding, Building>("Kiv.B3.Base.WallBuilding");
        BuildingFlow::RegisterTypes();
        return true;
    }();
    (void)done;
}

// "b1" and "b51101" pass; "b" and "base" do not. The cast is needed because isdigit is undefined
// for negative char values.
bool Building::IsChangeMatName(const std::string& name) {
    return name.size() >= 2 && name[0] == 'b' && std::isdigit(static_cast<unsigned char>(name[1]));
}

void Building::InitAssetPath(const std::string& modelPath, int32_t bottomIndex,
                             int32_t bottomShadowIndex, int32_t paintShadowIndex) {
    _modelPath = modelPath;
    _bottomIndex = bottomIndex;
    _bottomShadowIndex = bottomShadowIndex;
    _paintShadowIndex = paintShadowIndex;
}

void Building::Init(int32_t id) {
    Character::Init(id);
    CreateModel();
}

// A destroyed model counts as none, so callers need only test for null.
std::shared_ptr<Engine::GameObject> Building::GetModel() const {
    return _model && !_model->IsDestroyed() ? _model : nullptr;
}

Engine::GameObject* Building::base() const {
    return _base.get();
}

// Scale, position and rotation are all overwritten, so nothing of the local pose the part came
// with remains.
void Building::PlaceUnder(Engine::GameObject& part, Engine::Transform* parent,
                          const Engine::Vector3& localPosition) {
    Engine::Transform* t = part.transform();
    t->SetParent(parent, false);
    t->set_localScale({1, 1, 1});
    t->set_localPosition(localPosition);
    t->set_localRotation(Engine::Quaternion::identity());
}

std::shared_ptr<Engine::GameObject> Building::GetBaseModel() {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) throw std::runtime_error("building " + std::to_string(_id) + ": no resources");
    // A template that does not spawn raises here and leaves the building without a model.
    auto model = resources->SpawnGameObject(_modelPath, INIT_POS, INIT_ROT, true);
    model->SetActive(true);
    PlaceUnder(*model, transform(), {0, _totalBasePlateH, 0});
    _model = model;
    return model;
}

// The order matters. GetBaseModel stores _model, which the mesh search and the speed collection
// read back through GetModel, and the kind's parts are already on the model when it joins the
// batch.
void Building::CreateModel() {
    auto model = GetBaseModel();
    OnCreateBaseModel();
    if (MeshBatchManager* batch = MeshBatchManager::Instance())
        batch->AddBatch(model.get(), _layer);
    if (Engine::Transform* mesh = GetMeshTransform()) _base = mesh->gameObject()->shared();
    // After OnCreateBaseModel, so a part the kind named "head" becomes the turning part.
    InitGua(model->transform());
    SetupActionPart(model.get());
    InitAnimationPlayer();
    Util::SetObjectLayer(model.get(), _layer);
    CollectAnimationSpeeds();
    // The tips follow joints of the new model.
    Character::CreateModel();
}

void Building::CollectAnimationSpeeds() {
    // The list is rebuilt for each model. Its references are weak, so they do not keep a component
    // alive.
    _animationSpeeds.clear();
    auto model = GetModel();
    if (!model) return;
    for (const auto& speed : model->GetComponentsInChildren<AnimationSpeed>())
        _animationSpeeds.emplace_back(speed);
}

Engine::Transform* Building::GetMeshTransform() {
    auto model = GetModel();
    if (!model) return nullptr;
    // Two full searches, not one: a plain mesh deep in the tree wins over a skinned part nearer
    // the root.
    if (Engine::Transform* t = FirstChangeable(model->transform(), &IsMeshRenderer)) return t;
    return FirstChangeable(model->transform(), &IsSkinnedRenderer);
}

void Building::Metamorphose(const std::string& path) {
    ReleaseModel();
    // Stored between the two calls because CreateModel spawns from it. If that spawn raises, the
    // building keeps the new path but has no model.
    _modelPath = path;
    CreateModel();
}

// Flow and selection are switched off while the model still stands, and the model is hidden before
// it is detached from the node.
void Building::ReleaseModel() {
    FlowBuilding(false);
    SetActiveState(false);
    if (auto model = GetModel()) model->SetActive(false);
    _base = nullptr;
    RemoveModel();
}

void Building::RemoveModel() {
    RemoveRenderAnimate();
    RemoveHitObject();
    auto model = GetModel();
    if (model) {
        model->transform()->SetParent(nullptr);
        // The batch is told by pointer, so this must come before DropModel forgets the model.
        if (MeshBatchManager* batch = MeshBatchManager::Instance()) batch->DelBatch(model.get());
    }
    DropModel();
}

// May be called again at no cost: without a live model it only clears the bookkeeping. The local
// pointer keeps the model alive until it is given back.
void Building::DropModel() {
    auto model = GetModel();
    if (model) {
        // A node that was active before HideBase(true) is switched on again here; one destroyed
        // since then reads as null and is skipped.
        for (const auto& [node, before] : _nodeStates)
            if (Engine::GameObject* n = node.get()) n->SetActive(before);
        OnReleaseBaseModel();
        // The player stays with the pooled model: it must not call this building again, and
        // this building must not drive a model another building may be given.
        if (_animationPlayer) {
            _animationPlayer->HitEvent = nullptr;
            _animationPlayer->EndEvent = nullptr;
            _animationPlayer->EffectEvent = nullptr;
            _animationPlayer.reset();
        }
        // The counterpart of the calls in CreateModel: with null in place of the model, the
        // turning part and the action part are set to nothing.
        InitGua(nullptr);
        SetupActionPart(nullptr);
        ForgetModelColliders();
        RemoveFlow(*model);
        ResourceManager::GiveBack(model);
    }
    _nodeStates.clear();
    _model.reset();
    _base = nullptr;
    _animationSpeeds.clear();
}

Engine::Transform* Building::GetModelTransform() const {
    auto model = GetModel();
    if (!model) throw std::logic_error("building " + std::to_string(_id) + " has no model");
    return model->transform();
}

// Throws without a model, where ShowModel quietly does nothing.
void Building::SetModel(bool hasModel) {
    auto model = GetModel();
    if (!model) throw std::logic_error("building " + std::to_string(_id) + " has no model");
    model->SetActive(hasModel);
}

void Building::ShowModel(bool flag) {
    if (auto model = GetModel()) model->SetActive(flag);
}

void Building::SetNodeActive(Engine::GameObject& node, bool active) {
    // The state is read before the change and only the first time. For a node that was active,
    // hiding, showing and hiding it again still leaves "active" as the state to restore.
    RememberOnce(_nodeStates, &node, [&] { return node.activeSelf(); });
    node.SetActive(active);
}

void Building::HideBase(bool flag) {
    // The flag means hide, so it is inverted: true makes the node inactive.
    if (Engine::GameObject* b = _base.get()) SetNodeActive(*b, !flag);
}

void Building::HideNodeByName(const std::string& nodeName, bool flag) {
    auto model = GetModel();
    if (!model) return;
    if (Engine::Transform* node = Util::FindRecursivity(model->transform(), nodeName))
        SetNodeActive(*node->gameObject(), !flag);
}

void Building::Rotateto(const Engine::Quaternion& rot) {
    // Without a model the node is not turned either, so a rotation given then is not kept for a
    // later model.
    if (!GetModel()) return;
    transform()->set_rotation(rot);
    ResetBatch();
}

void Building::ResetBatch() {
    MeshBatchManager* batch = MeshBatchManager::Instance();
    if (!batch) return;
    auto model = GetModel();
    batch->DelBatch(model.get());
    batch->AddBatch(model.get(), _layer);
}

Engine::Transform* Building::InitGua(Engine::WeakRef<Engine::Transform>& oTrans,
                                     const std::string& joint, bool& flag) {
    // The flag says that the search was made, not that it succeeded. A missing joint is remembered
    // as null and not looked for again until the caller clears the flag.
    if (flag) return oTrans.get();
    flag = true;
    Engine::Transform* found = FindRecursivity(_viewTransform.get(), joint, false);
    oTrans = found ? Engine::WeakRef<Engine::Transform>(found) : nullptr;
    return found;
}

void Building::LeaveVideoScene() {
    RecoverAllBodyMaterial();
    ReleaseDieBase();
    RemoveFireEffect();
}

void Building::Update() {
    Character::Update();
    // While the quality flag is off, a running colour change makes no progress; it goes on when
    // the flag returns.
    if (HighQuality()) CheckUpdateChangeColor();
}

void Building::Clear() {
    ToggleUpgradeFlag(false);
    _isDragging = false;
    _bottomsPos.clear();
    _bottomsRotate.clear();
    RecoverAllBodyMaterial();
    ReleaseDieBase();
    RemoveFireEffect();
    RemoveAllWidgetModel();
    ReleaseSelection();
    ReleaseProcBar();
    ClearCollectEffect();
    RemoveHelpTips();
    RemoveHitObject();
    _burningEffectIds.clear();
    // The model goes last, so the releases above can still find it through GetModel.
    DropModel();
}

void Building::Destroy() {
    // Collider sizes are restored first, while the model that may carry the colliders is still
    // there.
    RestoreColliderSize();
    ToggleUpgradeFlag(false);
    _isDragging = false;
    RecoverAllBodyMaterial();
    ReleaseDieBase();
    RemoveFireEffect();
    ReleaseSelection();
    ReleaseProcBar();
    ClearCollectEffect();
    ClearAllTips();
    RemoveHelpTips();
    // The stages hang on the node, which goes back to the pool with it.
    SetFance(false);
    SetHalf(false);
    // Clear repeats the releases (each does nothing the second time) and gives the model back.
    Clear();
    // The base class comes last, after the model and everything attached have been released.
    Character::Destroy();
}

}  // namespace Kiv::B3::Base
