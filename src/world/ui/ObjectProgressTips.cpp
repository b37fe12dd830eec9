/*
 * Shows a progress bar over a world object with the values its caller sends. Init spawns the bar,
 * adds a follower and keeps weak references to the text and fill; the other calls work through
 * those and skip whatever is absent. The cameras must be set before the target, because setting
 * the target is what starts the follower. OnDestroy hands the bar back to the resource manager.
 */
#include "world/ui/ObjectProgressTips.h"

#include <cmath>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "resources/ResourceManager.h"
#include "util/Util.h"
#include "world/ui/UIPart.h"

namespace Kiv {

namespace {
const bool g_registered = (ObjectProgressTips::RegisterType(), true);
}  // namespace

void ObjectProgressTips::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<ObjectProgressTips, Engine::Behaviour>(
            "Kiv.ObjectProgressTips");
    });
}

Engine::GameObject* ObjectProgressTips::tipsObj() const {
    return Engine::IsAlive(_tipsObj) ? _tipsObj.get() : nullptr;
}

void ObjectProgressTips::Init() {
    (void)g_registered;
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) return;
    _tipsObj = resources->SpawnGameObject(_path, Engine::Vector3::zero(),
                                          Engine::Quaternion::identity(), false);
    if (!_tipsObj) return;
    auto follow = _tipsObj->AddComponent<UIFollowTarget>();
    follow->_isUpdateScale = true;
    // The scale reaches its upper limit at this distance from the camera; at 60 units it lies
    // halfway between the two limits.
    follow->_dist = kFollowDistance;
    _uiFollow = follow;
    _remainTimeText = UIPart<Engine::Text>(*_tipsObj, "ProgTime");
    _progress = UIPart<Engine::Image>(*_tipsObj, "ProgBar");
}

void ObjectProgressTips::SetCanvasAndCamera(Engine::GameObject* canvasGO,
                                            Engine::Camera* gameCamera, Engine::Camera* uiCamera) {
    if (UIFollowTarget* follow = uiFollow()) {
        follow->set_uiCamera(uiCamera);
        follow->set_gameCamera(gameCamera);
    }
    if (Engine::GameObject* bar = tipsObj())
        bar->transform()->SetParent(canvasGO ? canvasGO->transform() : nullptr, false);
}

void ObjectProgressTips::SetTargetTransform(Engine::Transform* tr, const std::string& gua) {
    UIFollowTarget* follow = uiFollow();
    if (!follow) return;
    Engine::Transform* joint = tr ? Util::FindRecursivity(tr, gua) : nullptr;
    // A null tr passes null on, which clears the target and logs a warning.
    follow->set_targetTran(joint ? joint : tr);
}

void ObjectProgressTips::SetWorkingInfo(float remainTime, float totalTime) {
    // Stored even when no bar was spawned, so the getters still report the last values sent.
    _remainTime = remainTime;
    _totalTime = totalTime;
    // Without a total there is nothing left to wait for: the bar shows full.
    if (Engine::Image* fill = _progress.get())
        fill->set_fillAmount(totalTime > 0 ? (totalTime - remainTime) / totalTime : 1.0f);
    // Rounded up, so 14.2 seconds left reads as 15 and zero appears only once the time is up.
    if (Engine::Text* text = _remainTimeText.get())
        text->set_text(Util::TimeToString(std::ceil(remainTime)));
}

void ObjectProgressTips::SetShow(bool isShow) {
    if (Engine::GameObject* bar = tipsObj()) bar->SetActive(isShow);
}

void ObjectProgressTips::OnDestroy() {
    // The member is emptied first, so tipsObj() already gives null while the bar is being handed
    // back.
    auto bar = std::move(_tipsObj);
    _tipsObj.reset();
    if (!Engine::IsAlive(bar)) return;
    if (ResourceManager* resources = ResourceManager::Instance()) resources->DeSpawnGameObject(bar);
}

}  // namespace Kiv
