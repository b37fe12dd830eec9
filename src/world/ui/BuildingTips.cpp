/*
 * Spawns a tip model, hangs it on a canvas and keeps a follower component aimed at a named joint.
 * The calls build on each other: CreateTips makes the object, InitTips adds the follower, and
 * SetGuaPoint gives it a target. The joint name is remembered so that ResetGuaPoint can find it
 * again on another model. Visibility changes may end in a delayed callback, which is guarded
 * against this object going away first.
 */
#include "world/ui/BuildingTips.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "resources/ResourceManager.h"
#include "ui/UIFade.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv::B3::Base {

namespace {

// Fades every graphic of the object from `from` to `to` (Util's all-alpha tween).
void AllAlphaTween(Engine::GameObject& go, float duration, float to, float from,
                   std::function<void()> finished) {
    // Reuses the fade already on the object, so a new tween overwrites the settings and the
    // callback of the one before it.
    auto fade = go.GetComponent<Kiv::UIFade>();
    if (!fade) fade = go.AddComponent<Kiv::UIFade>();
    fade->from = from;
    fade->duration = duration;
    fade->finished = std::move(finished);
    fade->to = to;
    fade->StartFade(true);
}

// The joint named gua under the model (the model itself included); none without a model.
Engine::Transform* Joint(Engine::Transform* model, const std::string& gua) {
    return model ? Util::FindRecursivity(model, gua) : nullptr;
}

}  // namespace

BuildingTips::BuildingTips() : _self(std::make_shared<BuildingTips*>(this)) {}

// Clears the back pointer for fade callbacks. The spawned object is not given back here; that is
// the work of Destroy.
BuildingTips::~BuildingTips() {
    *_self = nullptr;
}

Engine::GameObject* BuildingTips::TipsObj() const {
    // The engine can destroy the object while this shared pointer still holds it, so callers go
    // through this check.
    return Engine::IsAlive(_tipsObj) ? _tipsObj.get() : nullptr;
}

void BuildingTips::CreateTips(const std::string& modelPath, const Engine::Vector3& initPos,
                              const Engine::Quaternion& initRot) {
    Destroy();
    _modelPath = modelPath;
    if (ResourceManager* resources = ResourceManager::Instance())
        _tipsObj = resources->SpawnGameObject(modelPath, initPos, initRot, false);
}

void BuildingTips::InitTips(Engine::GameObject* canvasGO, Engine::Camera* gameCamera,
                            Engine::Camera* uiCamera) {
    Engine::GameObject* tips = TipsObj();
    if (!tips) return;
    tips->transform()->SetParent(canvasGO ? canvasGO->transform() : nullptr, false);
    tips->transform()->set_localRotation(Engine::Quaternion::identity());
    auto follow = tips->AddComponent<Kiv::UIFollowTarget>();
    follow->_isUpdateScale = true;
    follow->set_uiCamera(uiCamera);
    follow->set_gameCamera(gameCamera);
    follow->_dist = kFollowDistance;
    _uiFollow = follow;
}

void BuildingTips::SetGuaPoint(Engine::Transform* model, const std::string& gua) {
    // Stored even when there is no follower yet, so a later ResetGuaPoint can still use the name.
    _tipsGua = gua;
    if (Kiv::UIFollowTarget* follow = uiFollow()) follow->set_targetTran(Joint(model, gua));
}

void BuildingTips::ResetGuaPoint(Engine::Transform* model) {
    if (!model) {
        Engine::Debug::LogAssertion("model Îª¿Õ");
        return;
    }
    // No joint was ever named, so the follower keeps whatever target it has.
    if (_tipsGua.empty()) return;
    if (Kiv::UIFollowTarget* follow = uiFollow()) follow->set_targetTran(Joint(model, _tipsGua));
}

void BuildingTips::SetHeightPercent(float v) {
    Kiv::UIFollowTarget* follow = uiFollow();
    if (!follow) return Debugger::LogWarning("µ±Ç°Ã»ÓÐuifollow");
    follow->_h_percent = v;
}

void BuildingTips::SetWidthPercent(float v) {
    Kiv::UIFollowTarget* follow = uiFollow();
    if (!follow) return Debugger::LogWarning("µ±Ç°Ã»ÓÐuifollow");
    follow->_w_percent = v;
}

void BuildingTips::Show(bool isShow, bool hasAnime) {
    Engine::GameObject* tips = TipsObj();
    if (!tips) return;
    _tipsState = isShow;
    // Sets full alpha with no callback, which also drops the callback of an earlier fade that
    // could otherwise change the visibility later.
    AllAlphaTween(*tips, 0, 1, 1, nullptr);
    if (!hasAnime) {
        tips->SetActive(isShow);
        return;
    }
    // The callback holds a weak pointer, not this, because the fade lives on the spawned object
    // and may end after the tip is gone.
    std::weak_ptr<BuildingTips*> self = _self;
    AllAlphaTween(*tips, kHideSeconds, kHideAlpha, 1, [self] {
        auto alive = self.lock();
        BuildingTips* owner = alive ? *alive : nullptr;
        Engine::GameObject* obj = owner ? owner->TipsObj() : nullptr;
        if (!obj) return Debugger::LogWarning("当前没有BuiildingTips?");
        // Reads the state at the end of the fade, not the argument captured at its start, so the
        // latest Show call wins.
        obj->SetActive(owner->_tipsState);
    });
}

void BuildingTips::Destroy() {
    if (auto tips = std::move(_tipsObj)) {
        _tipsObj.reset();
        // The fade must not call back into an owner that let the object go.
        if (auto fade = tips->GetComponent<Kiv::UIFade>()) fade->finished = nullptr;
        if (ResourceManager* resources = ResourceManager::Instance())
            resources->DeSpawnGameObject(tips);
    }
    // InitTips added the follower to the spawned model, so it is removed on its own rather than
    // left on an object that was given back.
    if (auto follow = _uiFollow.lock()) Engine::Destroy(follow);
    _uiFollow.reset();
}

}  // namespace Kiv::B3::Base
