// What a building shows while it is built or upgraded (the fence and half-built stages, their
// bobbing, the countdown bar) and the small things Lua hangs around it: the upgrade flag, the
// help button, the collect effect and models fastened to its nodes.
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "view/MeshBatchManager.h"
#include "world/building/Building.h"
#include "world/building/BuildingFlow.h"
#include "world/ui/HeadProcBar.h"

namespace Kiv::B3::Base {

namespace {

ResourceManager& Resources() {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) throw std::runtime_error("building: no resources");
    return *resources;
}

void Flow(Engine::GameObject* go, bool isFlow) {
    if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
    auto flow = go->GetComponent<BuildingFlow>();
    if (isFlow) {
        // A new one records the height it stands at and starts by itself.
        if (!flow) flow = go->AddComponent<BuildingFlow>();
        if (!flow->IsPlaying()) flow->Replay();
    } else if (flow) {
        flow->Stop();
    }
}

}  // namespace

void Building::RemoveFlow(Engine::GameObject& go) {
    // A pooled object must not carry the height it bobbed around here into its next use.
    if (auto flow = go.GetComponent<BuildingFlow>()) {
        flow->Stop();
        Engine::DestroyImmediate(flow);
    }
}

void Building::InitBuildProcAssetPath(const std::string& fancePath, const std::string& halfPath) {
    _fancePath = fancePath;
    _halfPath = halfPath;
}

void Building::SetStage(bool show, const std::string& path,
                        std::shared_ptr<Engine::GameObject>& stage) {
    if (show) {
        if (path.empty() || Engine::IsAlive(stage)) return;
        auto go = Resources().SpawnGameObject(path, Engine::Vector3(0, 0, 0),
                                              Engine::Quaternion::identity(), true);
        Engine::Transform* t = go->transform();
        t->SetParent(transform(), false);
        t->set_localPosition({0, 0, 0});
        t->set_localRotation(Engine::Quaternion::identity());
        stage = go;
        return;
    }
    if (Engine::IsAlive(stage)) {
        RemoveFlow(*stage);
        ResourceManager::GiveBack(stage);
    }
    stage.reset();
}

void Building::SetFance(bool hasFance) {
    SetStage(hasFance, _fancePath, _fance);
}

void Building::SetHalf(bool hasHalf) {
    SetStage(hasHalf, _halfPath, _half);
}

void Building::FlowBuilding(bool isFlow) {
    Flow(GetModel().get(), isFlow);
    Flow(_fance.get(), isFlow);
    Flow(_half.get(), isFlow);
}

HeadProcBar* Building::headProcBar() const {
    return _headProcBar.get();
}

void Building::InitProcBar(Engine::GameObject* canvasGO, Engine::Camera* gameCamera,
                           Engine::Camera* uiCamera) {
    // The bar follows the model, so without one nothing changes.
    Engine::Transform* target = GetModelTransform();
    ReleaseProcBar();
    auto bar = gameObject()->GetComponent<HeadProcBar>();
    if (!bar) bar = gameObject()->AddComponent<HeadProcBar>();
    _headProcBar = bar;
    bar->Init(canvasGO ? canvasGO->transform() : nullptr, target, uiCamera, gameCamera);
}

void Building::ReleaseProcBar() {
    if (HeadProcBar* bar = _headProcBar.get()) bar->Show(false);
    _headProcBar = nullptr;
}

void Building::ShowProcBar(bool flag) {
    HeadProcBar* bar = _headProcBar.get();
    if (!bar) throw std::logic_error("building " + std::to_string(_id) + " has no progress bar");
    bar->Show(flag);
}

void Building::SetWorkingInfo(float curtime, float totaltime) {
    HeadProcBar* bar = _headProcBar.get();
    if (!bar) throw std::logic_error("building " + std::to_string(_id) + " has no progress bar");
    bar->Show(true);
    bar->SetWorkTime(curtime, totaltime);
}

void Building::ToggleUpgradeFlag(bool isShow) {
    if (Engine::IsAlive(_upgradeFlag)) {
        if (isShow) return;
        ResourceManager::GiveBack(_upgradeFlag);
        _upgradeFlag.reset();
        return;
    }
    _upgradeFlag.reset();
    if (!isShow) return;
    auto flag = Resources().SpawnGameObject(kUpgradeFlagPrefabPath, INIT_POS, INIT_ROT, true);
    if (MeshBatchManager* batch = MeshBatchManager::Instance()) batch->AddBatch(flag.get(), _layer);
    flag->transform()->SetParent(transform());
    // The centre of the footprint's corner cell on the -x, +z side.
    flag->transform()->set_localPosition(
        {-(_width - 1) * 0.5f, kBottomArrowY, (_height - 1) * 0.5f});
    _upgradeFlag = flag;
}

void Building::InitHelpTips(Engine::Camera*, Engine::Camera*, const Engine::Vector3& initPos) {
    RemoveHelpTips();
    CheckCreateTopUI();
    Engine::GameObject* holder = topUIGO.get();
    auto button = Resources().SpawnGameObject(helpUiPath, initPos, INIT_ROT, true);
    button->transform()->SetParent(holder->transform(), false);
    _legionHelpTips = button;
}

void Building::ShowHelpTips(bool isShow, bool isDestroy) {
    if (isDestroy) {
        RemoveHelpTips();
        return;
    }
    if (Engine::IsAlive(_legionHelpTips)) _legionHelpTips->SetActive(isShow);
}

void Building::RemoveHelpTips() {
    // It came from the pool, so it goes back there.
    ResourceManager::GiveBack(_legionHelpTips);
    _legionHelpTips.reset();
}

Engine::GameObject* Building::CreateCollectEffect(const std::string& path) {
    ClearCollectEffect();
    _collectEff = Resources().SpawnGameObject(path, INIT_POS, INIT_ROT, true);
    return _collectEff.get();
}

void Building::ClearCollectEffect() {
    ResourceManager::GiveBack(_collectEff);
    _collectEff.reset();
}

void Building::AddWidgetModel(Engine::Transform* parentTrans, const std::string& modelPath,
                              const std::string& key) {
    if (widgetModelCache.count(key)) return;
    auto model = Resources().SpawnGameObject(modelPath, false);
    Engine::Transform* t = model->transform();
    t->SetParent(parentTrans, false);
    t->set_localPosition({0, 0, 0});
    t->set_localRotation(Engine::Quaternion::identity());
    t->set_localScale({1, 1, 1});
    widgetModelCache[key] = model;
}

Engine::GameObject* Building::widgetModel(const std::string& key) const {
    auto it = widgetModelCache.find(key);
    return it == widgetModelCache.end() ? nullptr : it->second.get();
}

void Building::RemoveWidgetModel(const std::string& key) {
    auto it = widgetModelCache.find(key);
    if (it == widgetModelCache.end()) return;
    ResourceManager::GiveBack(it->second);
    widgetModelCache.erase(it);
}

void Building::RemoveAllWidgetModel() {
    // Given back like one at a time, so each spawn's hold on its bundle is released.
    for (auto& [key, model] : widgetModelCache) ResourceManager::GiveBack(model);
    widgetModelCache.clear();
}

}  // namespace Kiv::B3::Base
