/*
 * Keeps a list of dropped items and takes each from falling through landed to finished.
 * AddFireRain appends an item, first from Init and later from Update on a beat.
 * CheckCreateEndEffectLifeTime runs before that in the same Update: it swaps a landed item's
 * falling object for the landing effect, reports the point and counts endTime down. Finished items
 * stay in the list, and the end sequence waits until no entry is pending.
 */
#include "effects/EndFireRainEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/CharacterIdsInVolume.h"
#include "effects/EffectManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

void EndFireRainEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    auto* info = SpawnVisual<EndFireRainEffectInfo>();
    if (!info) return;
    _endEffectInfo = Engine::WeakRef<EndFireRainEffectInfo>(info);
    // The rain has neither a delay nor a start-hit time.
    _endHitTime = info->_endHitTime;
    _lifeTime = info->_lifeTime;
    _effectBeat = info->_beat;
    Character* target = FindCharacter(_targetId);
    EffectManager::SetParent(_effect.get(), info, target, _position, FindCharacter(_attackerId),
                             target, this);
    // Both calls read _endEffectInfo, so it has to be set before them.
    AddFireRain();
    AddCircleEffect();
}

void EndFireRainEffect::Reset() {
    Effect::Reset();
    _effectBeat = 0;
    _fireRainList.clear();
    _endEffectInfo = nullptr;
    _escapeTime = 0;
    _circleEffect.reset();
    _count = 0;
}

std::shared_ptr<Engine::GameObject> EndFireRainEffect::Clone(
    const std::shared_ptr<Engine::Object>& origin, const Engine::Vector3& at) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!origin || !resources) return nullptr;
    return resources->CloneInternalPrefab(_effect, origin, at, Engine::Quaternion::identity());
}

void EndFireRainEffect::DestroyClone(std::shared_ptr<Engine::GameObject>& go) {
    if (go && !go->IsDestroyed()) {
        // Detached first, so the clone no longer hangs under the effect while it is being
        // destroyed.
        go->transform()->SetParent(nullptr);
        Engine::Destroy(go);
    }
    // Also drops a reference to an object that was already destroyed, which makes a repeated call
    // do nothing.
    go.reset();
}

void EndFireRainEffect::AddCircleEffect() {
    EndFireRainEffectInfo* info = _endEffectInfo.get();
    if (!info || !info->_circleEffect) return;
    _circleEffect = Clone(info->_circleEffect, _position);
}

void EndFireRainEffect::AddFireRain() {
    EndFireRainEffectInfo* info = _endEffectInfo.get();
    if (!info || !info->_fireRain) return;
    Engine::Vector3 o;
    if (info->_random) {
        // The distance itself is uniform, so drops gather towards the centre.
        const float u = Engine::Random::Range(0.0f, 1.0f);
        // The factor is a full turn in radians. With _radius 3, u 0.5 and a quarter turn, the drop
        // lands about 1.5 along z from the centre.
        const float a = Engine::Random::Range(0.0f, 1.0f) * 6.2831855f;
        o = Engine::Vector3(info->_radius * u * std::cos(a), 0, info->_radius * u * std::sin(a));
    } else {
        if (info->_positions.empty()) {
            Debugger::LogError("EndFireRainEffect {0}: template {1} has no positions", _id,
                               _assetPath);
            return;
        }
        // _count grows by one per drop, so three positions are used in the order 0, 1, 2, 0.
        const Engine::Vector2& p = info->_positions[_count % info->_positions.size()];
        o = Engine::Vector3(p.x, 0, p.y);
    }
    // The record's offset moves the start alone; the landing point leaves it out, so the item
    // travels from the offset point back to the plain one.
    const Engine::Vector3 start = _position + info->_offsetPosition + o;
    const Engine::Vector3 landing = _position + o;
    FireRain item;
    item.itemFire = Clone(info->_fireRain, start);
    item.endTime = info->_endHitTime;
    item.landing = landing;
    // An item whose clone failed is still listed: having no arc, it counts as landed on the next
    // check and still reports its point.
    if (item.itemFire) {
        if (auto arc = item.itemFire->GetComponent<ParabolaTrajectory>()) {
            arc->startPosition = start;
            arc->targetPosition = landing;
            arc->Init();
            item.parabolaControl = arc;
        }
    }
    _fireRainList.push_back(std::move(item));
    ++_count;
}

// Truncation cuts toward zero on both sides, so -1.2345 is reported as -1234.
Engine::Value EndFireRainEffect::LandingReport(const Engine::Vector3& p) {
    auto scaled = [](float v) {
        // Far-off points saturate instead of overflowing.
        const double s = std::trunc(static_cast<double>(v) * 1000.0);
        // Only NaN differs from itself; it becomes 0 because converting it to an integer is
        // undefined.
        if (!(s == s)) return int64_t{0};
        return static_cast<int64_t>(std::clamp<double>(s, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
    };
    return Engine::Value(Engine::Value::Array{scaled(p.x), scaled(p.y), scaled(p.z)});
}

bool EndFireRainEffect::CheckCreateEndEffectLifeTime() {
    const float dt = FightTime::deltaTime();
    EndFireRainEffectInfo* info = _endEffectInfo.get();
    for (size_t i = 0; i < _fireRainList.size(); ++i) {
        FireRain& item = _fireRainList[i];
        if (item.finish) continue;
        if (item.hit) {
            item.endTime -= dt;
        } else {
            ParabolaTrajectory* arc = item.parabolaControl.get();
            if (arc && arc->isRunning()) continue;
            // Marks the landing before the report goes out, so later passes only count this item
            // down.
            item.hit = true;
            const Engine::Vector3 at = arc ? arc->targetPosition : item.landing;
            if (info) item.itemEnd = Clone(info->_endEffect, at);
            DestroyClone(item.itemFire);
            item.parabolaControl = nullptr;
            // The landing frame already counts: with an end-hit time of 0 and a frame of 0.02,
            // endTime drops to -0.02 and the item finishes in this same pass.
            item.endTime -= dt;
            const uint64_t use = Use();
            OnHitAction(LandingReport(at));
            // Leaves before touching the list again, since its contents may now belong to another
            // use of this object.
            if (use != Use() || IsDestroyed()) return false;
        }
        // Fetched again by index because the report may have led to new drops, and a growing
        // vector moves its items and leaves the earlier reference dangling.
        FireRain& still = _fireRainList[i];
        if (still.endTime < 0) {
            still.finish = true;
            DestroyClone(still.itemEnd);
        }
    }
    return true;
}

void EndFireRainEffect::Update() {
    if (!IsRegistered() || IsPause() || _finish) return;
    if (!DelayUpdate() || !PreUpdate()) return;
    if (!CheckCreateEndEffectLifeTime() || _finish) return;
    // The end of the life only stops new drops; items already in the air still land and report.
    if (_lifeTime >= 0) {
        const float dt = FightTime::deltaTime();
        _escapeTime += dt;
        _lifeTime -= dt;
        if (_effectBeat > 0 && _effectBeat <= _escapeTime) {
            _escapeTime -= _effectBeat;
            AddFireRain();
        }
    }
    // One pending item holds back the end, including a drop added just above.
    for (const FireRain& item : _fireRainList)
        if (!item.finish) return;
    if (!SufUpdate() || _finish) return;
    const uint64_t use = Use();
    OnEndAction({});
    // After a changed Use(), calling Finish here could end the effect that now occupies this
    // object.
    if (use != Use() || _finish) return;
    Finish();
}

void EndFireRainEffect::OnHitAction(const Engine::Value& o) {
    Report(1, CharacterIdsInVolume::IntsOf(o));
}

// The clones go before the base destroys the effect, and clearing the list keeps a second call
// from finding them again.
void EndFireRainEffect::Destroy() {
    DestroyClone(_circleEffect);
    for (FireRain& item : _fireRainList) {
        DestroyClone(item.itemFire);
        DestroyClone(item.itemEnd);
    }
    _fireRainList.clear();
    Effect::Destroy();
}

}  // namespace Kiv::B3::Base
