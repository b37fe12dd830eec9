/*
 * Shows a buff as a pooled model with a name bar above it. Init creates just the model; the bar
 * sits in a holder under the canvas that follows a part of the model, so ChangeModel rebuilds
 * both. InitUI must run before CreateNameBar or ChangeModel, since the bar is built from what it
 * stores.
 */
#include "world/units/Buff.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "util/Util.h"
#include "world/ObjectManager.h"
#include "world/units/UnitUtil.h"
#include "world/ui/UIFollowTarget.h"

namespace Kiv::B3::Base {

void Buff::RegisterTypes() {
    ObjectManager::RegisterTypes();
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<Buff, ObjectBase>("Kiv.B3.Base.Buff");
        return true;
    }();
    (void)done;
}

void Buff::Init(int32_t id) {
    ObjectBase::Init(id);
    CreateModel();
}

void Buff::CreateModel() {
    auto model = UnitUtil::Resources().SpawnGameObject(_modelPath, INIT_POS, INIT_ROT, true);
    if (!model)
        throw std::runtime_error("buff " + std::to_string(_id) + ": no model " + _modelPath);
    UnitUtil::Place(*model, transform(), {0, 0, 0}, Engine::Quaternion::identity());
    model->SetActive(true);
    _model = model;
}

void Buff::InitUI(const std::string& headBarPath, Engine::GameObject* canvasGO,
                  Engine::Camera* gameCamera, Engine::Camera* uiCamera) {
    _headBarPath = headBarPath;
    // The canvas and cameras are held weakly: the buff does not keep them alive.
    _canvasGO = Engine::WeakRef<Engine::GameObject>(canvasGO);
    _gameCamera = Engine::WeakRef<Engine::Camera>(gameCamera);
    _uiCamera = Engine::WeakRef<Engine::Camera>(uiCamera);
}

void Buff::ChangeModel(const std::string& path) {
    _modelPath = path;
    // The name bar goes too, because its holder follows a part of the old model.
    ReleaseModel();
    CreateModel();
    CreateNameBar();
}

void Buff::CreateNameBar() {
    // The search starts at the buff's own transform, under which CreateModel placed the model, so
    // the model must exist by now. gua_head is used when there is no gua_hp.
    Engine::Transform* target = Util::FindRecursivity(transform(), "gua_hp");
    if (!target) target = Util::FindRecursivity(transform(), "gua_head");
    auto holder =
        MakeTopUIHolder(*gameObject(), _canvasGO.get(), _uiCamera.get(), _gameCamera.get(), target);
    // Stored before the bar is spawned: if that throws, ReleaseNameBar can still find the holder
    // and destroy it.
    _topUIGO = holder;

    auto bar = UnitUtil::Resources().SpawnGameObject(_headBarPath, true);
    if (!bar)
        throw std::runtime_error("buff " + std::to_string(_id) + ": no name bar " + _headBarPath);
    bar->transform()->SetParent(holder->transform(), false);
    bar->transform()->set_localPosition({0, 0, 0});
    bar->transform()->set_localRotation(Engine::Quaternion::identity());
    _headBar = bar;
    Engine::Transform* nameNode = bar->transform()->Find("TxtC_Name");
    auto text = nameNode ? nameNode->gameObject()->GetComponent<Engine::Text>() : nullptr;
    // A bar without the text part is still used, with a warning; a bar that cannot be spawned
    // throws above.
    if (text) {
        text->set_text(_name);
    } else {
        Debugger::LogWarning("buff {0}: the name bar {1} has no TxtC_Name text", _id, _headBarPath);
    }
    // Activated last, when the bar is in place and the name has been handled.
    holder->SetActive(true);
}

void Buff::ShowHpBar(bool flag) {
    if (_headBar && !_headBar->IsDestroyed()) _headBar->SetActive(flag);
}

void Buff::ReleaseNameBar() {
    // The bar is a child of the holder, so it goes back to the pool first; destroying the holder
    // would otherwise take the bar with it.
    ResourceManager::GiveBack(_headBar);
    _headBar.reset();
    if (_topUIGO && !_topUIGO->IsDestroyed()) {
        _topUIGO->transform()->SetParent(nullptr);
        Engine::Destroy(_topUIGO);
    }
    _topUIGO.reset();
}

void Buff::ReleaseModel() {
    ReleaseNameBar();
    ResourceManager::GiveBack(_model);
    _model.reset();
}

void Buff::Destroy() {
    ReleaseModel();
    if (_attachObject && !_attachObject->IsDestroyed()) Engine::Destroy(_attachObject);
    _attachObject.reset();
    ObjectBase::Destroy();
}

}  // namespace Kiv::B3::Base
