/*
 * Runs a buff's visuals from spawn to closing. Init spawns one visual per distinct path and places
 * it on the target. The first DestroySelf creates the closing visuals from the records and then
 * releases the main ones; Update counts the closing ones down and calls DestroySelf again when
 * none remain, which ends the buff. _createEnd separates these two phases. Destroy skips the
 * closing phase and removes whatever is still there.
 */
#include "effects/BuffEffect.h"

#include <algorithm>

#include "effects/EffectManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "resources/PrefabPoolManager.h"
#include "util/Debugger.h"

namespace Kiv::B3::Base {

namespace {

Engine::Vector3 SizeOf(const Character& c) {
    return Engine::Vector3(c.GetWidth(), c.GetHeight(), c.GetLength());
}

}  // namespace

Engine::Quaternion BuffEffect::RandomYaw(int32_t angle) {
    // The integer range leaves out its upper end: an angle of 30 gives whole degrees from -30 to
    // 29.
    return Engine::Quaternion::AngleAxis(static_cast<float>(Engine::Random::Range(-angle, angle)),
                                         Engine::Vector3::up());
}

// ---- the closing visuals -------------------------------------------------------------------

BuffEffect::InnerEffect::InnerEffect(const std::shared_ptr<Engine::Object>& templ,
                                     int32_t attackerId, int32_t targetId) {
    _effect = PrefabPoolManager::Instantiate(templ);
    // With no instance the entry counts as finished at once, and the owner's next Update removes
    // it.
    if (!_effect) {
        _isFinish = true;
        return;
    }
    auto info = _effect->GetComponent<BuffEffectInfo>();
    _info = info;
    Character* target = FindCharacter(targetId);
    // Both the record and a live target are needed, for the life and the placement; lacking
    // either, the instance is destroyed immediately.
    if (!info || !target) {
        // Without its record the closing visual has no life to show.
        if (!info)
            Debugger::LogError("buff closing template {0} has no BuffEffectInfo", _effect->name());
        Close();
        return;
    }
    _lifeTime = info->_lifeTime;
    EffectManager::SetParent(_effect.get(), info.get(), target, target->transform()->position(),
                             FindCharacter(attackerId), nullptr);
    if (info->_scaleAsTarget) _effect->transform()->set_localScale(SizeOf(*target));
    if (info->_rotationAngle != 0)
        _effect->transform()->set_localRotation(RandomYaw(info->_rotationAngle));
}

bool BuffEffect::InnerEffect::Step(float dt) {
    if (_isFinish) return true;
    _lifeTime -= dt;
    // A life of 0.05 with steps of 0.02 ends on the third step; a life of 0 ends on the first.
    if (_lifeTime <= 0) Close();
    return _isFinish;
}

void BuffEffect::InnerEffect::SetScale(const Engine::Vector3& scale) {
    BuffEffectInfo* info = _info.get();
    if (_effect && !_effect->IsDestroyed() && !(info && info->_scaleAsTarget))
        _effect->transform()->set_localScale(scale);
}

void BuffEffect::InnerEffect::Close() {
    if (_effect && !_effect->IsDestroyed()) {
        // Detached first, so the dying instance no longer hangs under the target. Closing
        // instances are destroyed, while the main visuals go through DeSpawnGameObject.
        _effect->transform()->SetParent(nullptr);
        Engine::Destroy(_effect);
    }
    _isFinish = true;
}

// ---- the buff ------------------------------------------------------------------------------

void BuffEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    Character* target = FindCharacter(_targetId);
    // Without a target no visual is spawned and the buff reports its finish straight away.
    if (!target) {
        Finish();
        return;
    }
    Character* attacker = FindCharacter(_attackerId);
    const Engine::Vector3 size = SizeOf(*target);
    for (const std::string& path : _resourcePaths) {
        // Paths act as keys, so the first use of a path wins and a repeat is skipped with a
        // warning.
        const bool known = std::any_of(_effectsDict.begin(), _effectsDict.end(),
                                       [&](const auto& e) { return e.first == path; });
        if (known) {
            Debugger::LogWarning("BuffEffect {0}: template {1} given twice", _id, path);
            continue;
        }
        Item item;
        item.effect = SpawnGameObject(path, INIT_POS, INIT_ROT, true);
        if (!item.effect) continue;
        auto record = item.effect->GetComponent<EffectInfoBase>();
        _effectInfo = record;
        // Null when the record is of another type; the visual is still placed, but without target
        // scaling, random yaw or a closing visual.
        auto* config = dynamic_cast<BuffEffectInfo*>(record.get());
        item.config = Engine::WeakRef<BuffEffectInfo>(config);
        EffectManager::SetParent(item.effect.get(), record.get(), target,
                                 target->transform()->position(), attacker, nullptr, this);
        Engine::Transform* t = item.effect->transform();
        // Applied after parenting, because local scale and rotation are relative to the parent.
        if (config && config->_scaleAsTarget) t->set_localScale(size);
        if (config && config->_rotationAngle != 0)
            t->set_localRotation(RandomYaw(config->_rotationAngle));
        _effectsDict.emplace_back(path, std::move(item));
    }
}

void BuffEffect::Reset() {
    Effect::Reset();
    _resourcePaths.clear();
    // This drops the references without despawning anything; releasing the visuals is the work of
    // DestroySelf and Destroy.
    _effectsDict.clear();
    _createEnd = false;
    _effects.clear();
}

void BuffEffect::Hide(bool isHide) {
    // Covers the main visuals; closing visuals already running are not affected.
    for (auto& [path, item] : _effectsDict)
        if (item.effect && !item.effect->IsDestroyed()) item.effect->SetActive(!isHide);
}

void BuffEffect::SetPosition(const Engine::Vector3& position) {
    for (auto& [path, item] : _effectsDict)
        if (item.effect && !item.effect->IsDestroyed())
            item.effect->transform()->set_position(position);
}

void BuffEffect::SetScale(Engine::GameObject* go, const BuffEffectInfo* info,
                          const Engine::Vector3& scale) {
    // The reverse of the member overloads: this one acts when the record does scale with its
    // target, they act when it does not.
    if (go && info && info->_scaleAsTarget) go->transform()->set_localScale(scale);
}

void BuffEffect::SetScale(const Engine::Vector3& scale) {
    for (auto& [path, item] : _effectsDict) {
        BuffEffectInfo* config = item.config.get();
        if (item.effect && !item.effect->IsDestroyed() && !(config && config->_scaleAsTarget))
            item.effect->transform()->set_localScale(scale);
    }
}

void BuffEffect::SetScale(const std::string& path, const Engine::Vector3& scale) {
    for (auto& [p, item] : _effectsDict) {
        // Paths are unique in the list, so at most one visual matches, and an unknown path changes
        // nothing.
        if (p != path) continue;
        BuffEffectInfo* config = item.config.get();
        if (item.effect && !item.effect->IsDestroyed() && !(config && config->_scaleAsTarget))
            item.effect->transform()->set_localScale(scale);
    }
}

void BuffEffect::DestroySelf() {
    // Closing visuals are created once, and before the main visuals are released, because the
    // records naming their templates sit on those instances.
    if (!_createEnd) {
        _createEnd = true;
        for (auto& [path, item] : _effectsDict) {
            BuffEffectInfo* config = item.config.get();
            if (config && config->_endBuffEffect)
                _effects.emplace_back(config->_endBuffEffect, _attackerId, _targetId);
        }
    }
    // The list is emptied before despawning, so a call that comes back into this buff finds no
    // visual to release twice. The clear is needed because a moved-from vector has no guaranteed
    // content.
    auto items = std::move(_effectsDict);
    _effectsDict.clear();
    for (auto& [path, item] : items) DeSpawnGameObject(item.effect);
    // With closing visuals still running the buff stays alive, and Update brings control back here
    // later.
    if (_effects.empty()) ObjectBase::Destroy();
}

void BuffEffect::Destroy() {
    auto items = std::move(_effectsDict);
    _effectsDict.clear();
    for (auto& [path, item] : items) DeSpawnGameObject(item.effect);
    // Closing visuals are cut short here, whatever life they have left.
    for (InnerEffect& e : _effects) e.Close();
    _effects.clear();
    ObjectBase::Destroy();
}

void BuffEffect::Update() {
    if (!_createEnd || !IsRegistered()) return;
    const float dt = Engine::Time::deltaTime();
    // Walking backwards keeps erasing simple: removing entry 1 of 3 shifts entry 2, which has
    // already been stepped.
    for (size_t i = _effects.size(); i-- > 0;) {
        if (_effects[i].Step(dt)) _effects.erase(_effects.begin() + static_cast<ptrdiff_t>(i));
    }
    if (_effects.empty()) DestroySelf();
}

}  // namespace Kiv::B3::Base
