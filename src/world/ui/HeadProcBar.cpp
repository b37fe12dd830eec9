/*
 * Runs a countdown bar that is spawned on request and dropped when its time is up. Show(true)
 * spawns it hidden, SetWorkTime sets the remaining and total time, and Update counts a true and a
 * shown clock down, the first feeding the text and the second the fill. Update removes a bar with
 * no time left, so a time must be set before the first Update that follows Show(true).
 */
#include "world/ui/HeadProcBar.h"

#include <cmath>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "resources/ResourceManager.h"
#include "util/Util.h"
#include "world/FightTime.h"
#include "world/ui/UIPart.h"

namespace Kiv {

namespace {
const bool g_registered = (HeadProcBar::RegisterType(), true);
}  // namespace

void HeadProcBar::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<HeadProcBar, Engine::Behaviour>("Kiv.HeadProcBar");
    });
}

Engine::GameObject* HeadProcBar::bar() const {
    return Engine::IsAlive(_uIProcBar) ? _uIProcBar.get() : nullptr;
}

void HeadProcBar::Init(Engine::Transform* parent, Engine::Transform* target,
                       Engine::Camera* uiCamera, Engine::Camera* gameCamera) {
    (void)g_registered;
    _parent = Engine::WeakRef<Engine::Transform>(parent);
    _target = Engine::WeakRef<Engine::Transform>(target);
    _uiCam = Engine::WeakRef<Engine::Camera>(uiCamera);
    _gameCam = Engine::WeakRef<Engine::Camera>(gameCamera);
}

void HeadProcBar::Show(bool flag) {
    if (flag)
        AddBar();
    else
        RemoveBar();
}

void HeadProcBar::AddBar() {
    if (bar()) return;
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) return;
    _uIProcBar = resources->SpawnGameObject(_procUiPath, false);
    // Hidden until the first Update with time left, so the follower places the bar only after its
    // cameras, target and height are set.
    _uIProcBar->SetActive(false);
    _uIProcBar->transform()->SetParent(_parent.get(), false);
    auto follow = _uIProcBar->AddComponent<UIFollowTarget>();
    follow->set_gameCamera(_gameCam.get());
    follow->set_uiCamera(_uiCam.get());
    Engine::Transform* model = _target.get();
    follow->set_targetTran(model ? Util::FindRecursivity(model, "gua_hp") : nullptr);
    follow->_h_percent = kHeightPercent;
    _topUiFt = follow;
    _timeText = UIPart<Engine::Text>(*_uIProcBar, "ProgTime");
    _progressbar = UIPart<Engine::Image>(*_uIProcBar, "ProgBar");
}

void HeadProcBar::RemoveBar() {
    // With no bar held the times are left alone, so SetWorkTime may also come before Show(true).
    if (!_uIProcBar) return;
    auto old = std::move(_uIProcBar);
    _uIProcBar.reset();
    if (Engine::IsAlive(old)) Engine::Destroy(old);
    _curTime = 0;
    _totalTime = 0;
    _topUiFt.reset();
    _timeText.reset();
    _progressbar.reset();
}

void HeadProcBar::SetWorkTime(float curtime, float totaltime) {
    // Zero on either side means there is no running countdown to catch up with; a zero curtime
    // would also be the divisor below.
    if (curtime == 0 || _curTime == 0) {
        _showCurTime = curtime;
        // A countdown from nothing runs at the true pace, not at the last one's catch-up pace.
        _speed = 1;
    } else {
        // Makes both clocks reach zero together: with 30 shown and 20 truly left the speed is 1.5,
        // and 20 seconds at 1.5 use up the 30. A shown time below the true one gives a speed under
        // 1.
        _speed = _showCurTime / curtime;
    }
    _curTime = curtime;
    _totalTime = totaltime;
}

void HeadProcBar::Update() {
    Engine::GameObject* procBar = bar();
    // The negated test also removes the bar when the time is NaN.
    if (!procBar || !(_curTime > 0)) return RemoveBar();
    const float dt = FightTime::deltaTime();
    _curTime -= dt;
    _showCurTime -= dt * _speed;
    if (!procBar->activeSelf()) procBar->SetActive(true);
    if (Engine::Text* text = _timeText.get())
        text->set_text(Util::TimeToString(std::ceil(_curTime)));
    // Without a total the bar shows full.
    if (Engine::Image* fill = _progressbar.get())
        fill->set_fillAmount(_totalTime > 0 ? (_totalTime - _showCurTime) / _totalTime : 1.0f);
}

void HeadProcBar::OnDestroy() {
    RemoveBar();
}

}  // namespace Kiv
