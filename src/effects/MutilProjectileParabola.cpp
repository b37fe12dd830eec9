/*
 * Drives a volley as a list of shots that Update launches, watches and retires. Launch appends a
 * shot and starts its trajectory; when that no longer runs, Update records the landing once,
 * spawns the impact, and on later frames lets FinishUpdate count the shot down until it is erased.
 * _curPlayingCount limits the launches and _curFinishCount decides when the volley is over, so
 * OnEnable resets both together.
 */
#include "effects/MutilProjectileParabola.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv::B3::Base {

void MutilProjectileParabola::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<MutilProjectileParabola, ProjectileParabola>(
            "Kiv.B3.Base.MutilProjectileParabola");
        return true;
    }();
    (void)done;
}

void MutilProjectileParabola::EndFlyItem::FinishUpdate() {
    hitWait -= Engine::Time::deltaTime();
    if (flyingObject && !flyingObject->IsDestroyed() && flyingObject->activeSelf())
        flyingObject->SetActive(false);
    // The impact is hidden in the same call that brings hitWait to zero or below, and IsFinish
    // then holds. With 0.25 s frames the default 0.5 runs out on the second call.
    if (hitWait <= 0 && hitObject && !hitObject->IsDestroyed()) hitObject->SetActive(false);
}

void MutilProjectileParabola::EndFlyItem::Destroy() {
    prabolaControl.reset();
    ProjectileGameObjectDestroy(flyingObject);
    flyingObject.reset();
    ProjectileGameObjectDestroy(hitObject);
    hitObject.reset();
}

void MutilProjectileParabola::OnEnable() {
    ProjectileParabola::OnEnable();
    // Taken again from the pool, it flies like a new one.
    _curPlayingCount = 0;
    _curFinishCount = 0;
    _interval = 0;
    hitPointCount = 0;
}

void MutilProjectileParabola::SetEndPosition(const Engine::Vector3& p) {
    _endPos = p;
    DestroyShots();
}

void MutilProjectileParabola::DestroyShots() {
    for (EndFlyItem& item : _runningItem) item.Destroy();
    _runningItem.clear();
}

void MutilProjectileParabola::Destroy() {
    DestroyShots();
    ProjectileParabola::Destroy();
}

std::shared_ptr<Engine::GameObject> MutilProjectileParabola::GetMainObject() {
    // Launch appends at the back, so this is the newest shot still listed, whose flight may
    // already be hidden.
    return _runningItem.empty() ? nullptr : _runningItem.back().flyingObject;
}

std::vector<std::shared_ptr<Engine::GameObject>> MutilProjectileParabola::GetPauseObject() {
    std::vector<std::shared_ptr<Engine::GameObject>> all;
    all.reserve(_runningItem.size());
    // One entry per listed shot, landed ones included; an entry is null when the shot was launched
    // without a flying prefab.
    for (const EndFlyItem& item : _runningItem) all.push_back(item.flyingObject);
    return all;
}

void MutilProjectileParabola::Update() {
    if (_isPause) return;
    _interval -= Engine::Time::deltaTime();
    // Walks from newest to oldest. Erasing returns the element after the removed one, so the next
    // decrement lands on the older neighbour and no shot is skipped.
    for (auto it = _runningItem.end(); it != _runningItem.begin();) {
        --it;
        // A shot without a trajectory has nothing to fly: it lands at once.
        ParabolaTrajectory* trajectory = it->prabolaControl.get();
        if (trajectory && trajectory->isRunning()) continue;
        if (!it->isTrajectoryFinished) {
            it->isTrajectoryFinished = true;
            if (!it->hitObject && _hitPrefab)
                it->hitObject =
                    ProjectileInstance(_hitPrefab, _endPos, Engine::Quaternion::identity());
            ++hitPointCount;
            // Leaves the whole update, so one landing at most is counted per frame. Older shots,
            // the finish check and the next launch wait for the next frame, though _interval has
            // already been reduced.
            return;
        }
        it->FinishUpdate();
        if (it->IsFinish()) {
            it->Destroy();
            it = _runningItem.erase(it);
            ++_curFinishCount;
        }
    }
    if (IsFinished()) {
        Destroy();
        return;
    }
    // _interval starts at zero, so the first shot leaves on the first unpaused update. The wait is
    // then set afresh, not added to the overshoot: with interval 0.2 and 0.15 s frames it runs
    // 0.05, then -0.1, so shots leave 0.3 s apart.
    if (_curPlayingCount < playTimes && _interval <= 0) {
        _interval = interval;
        Launch();
    }
}

void MutilProjectileParabola::Launch() {
    EndFlyItem item;
    if (_flyingPrefab) {
        item.flyingObject =
            ProjectileInstance(_flyingPrefab, ParkingPoint(), Engine::Quaternion::identity());
        item.prabolaControl = item.flyingObject->GetComponent<ParabolaTrajectory>();
    }
    if (ParabolaTrajectory* trajectory = item.prabolaControl.get()) {
        trajectory->startPosition = _startPos;
        trajectory->targetPosition = _endPos;
        trajectory->Init();
    }
    _runningItem.push_back(std::move(item));
    ++_curPlayingCount;
}

}  // namespace Kiv::B3::Base
