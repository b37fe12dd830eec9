/*
 * Plays one baked clip at a time by moving a clock, and sends the clip's events as messages to its
 * own object. Prepare has to run before anything plays: it sorts the clips by name hash, takes the
 * vertex cache references and starts playback. Names become indices into the sorted table by
 * binary search. Update feeds frame time to Advance, which gathers the events passed, stores the
 * new time and only then sends them.
 */
#include "world/HerdAnimation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"
#include "util/Debugger.h"
#include "world/HerdAnimationMgr.h"

namespace Kiv {

namespace {

// The first parameter that is set wins, in the order string, int, float. Zero counts as unset, so
// int 0 with float 0.5 gives 0.5, and nothing set gives an empty value.
Engine::Value EventArgument(const Engine::AnimationEvent& e) {
    if (!e.stringParameter.empty()) return e.stringParameter;
    if (e.intParameter != 0) return e.intParameter;
    if (e.floatParameter != 0) return e.floatParameter;
    return {};
}

}  // namespace

void HerdAnimation::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<HerdAnimation, Engine::Behaviour>("Kiv.HerdAnimation")
            .Field("bonePerVertex", &HerdAnimation::bonePerVertex)
            .Field("_maxBoneSize", &HerdAnimation::_maxBoneSize);
        return true;
    }();
    (void)done;
}

int32_t HerdAnimation::NameHash(std::string_view name) {
    return Engine::Animator::StringToHash(name);
}

void HerdAnimation::Start() {
    // The flag is read here once, so the manager must have decided it before this player starts.
    if (!HerdAnimationMgr::Instance()->useInstancing) {
        // Instancing is off: the model's animator plays, this copy is not drawn.
        if (Engine::GameObject* go = gameObject()) go->SetActive(false);
        return;
    }
    if (auto animator = GetComponent<Engine::Animator>()) animator->set_enabled(false);
}

void HerdAnimation::Update() {
    Advance(Engine::Time::deltaTime());
}

void HerdAnimation::Prepare(std::vector<AnimationInfo> clips) {
    for (auto& c : clips) c.animationNameHash = NameHash(c.animationName);
    // FindAnimationIndex searches by halves and needs this order. Indices therefore refer to the
    // sorted table: clip 0 is the one with the smallest hash, not the first one passed in. Equal
    // hashes keep their given order, and a lookup finds the first.
    std::stable_sort(clips.begin(), clips.end(),
                     [](const AnimationInfo& a, const AnimationInfo& b) {
                         return a.animationNameHash < b.animationNameHash;
                     });
    _aniInfo = std::move(clips);
    // Must be set before the play calls below, or a remembered name would only be remembered
    // again.
    _prepared = true;
    _aniIndex = -1;
    const std::string prototypeName = prototype ? prototype->name() : std::string();
    auto mgr = HerdAnimationMgr::Instance();
    for (const auto& lod : lodInfo) {
        mgr->AddMeshVertex(prototypeName, lod,
                           std::min<int32_t>(static_cast<int32_t>(bones.size()), _maxBoneSize),
                           bonePerVertex, "");
    }
    if (_hasCachedPlay) {
        const std::string name = std::move(_cache2StartPlayAni);
        _cache2StartPlayAni.clear();
        _hasCachedPlay = false;
        // If the remembered name is unknown, this warns and no clip becomes current; clip 0 does
        // not step in.
        PlayAnimation(name);
    } else if (!_aniInfo.empty()) {
        PlayAnimation(0);
    }
}

int32_t HerdAnimation::FindAnimationIndex(int32_t hash) const {
    auto it =
        std::lower_bound(_aniInfo.begin(), _aniInfo.end(), hash,
                         [](const AnimationInfo& a, int32_t h) { return a.animationNameHash < h; });
    if (it == _aniInfo.end() || it->animationNameHash != hash) return -1;
    return static_cast<int32_t>(it - _aniInfo.begin());
}

void HerdAnimation::PlayAnimation(const std::string& name) {
    if (!_prepared) {
        // One name is kept, so the last request before Prepare wins.
        _cache2StartPlayAni = name;
        _hasCachedPlay = true;
        return;
    }
    PlayAnimation(FindAnimationIndex(NameHash(name)));
}

void HerdAnimation::PlayAnimation(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(_aniInfo.size())) {
        Debugger::LogWarning("The requested animation index is out of the count.");
        return;
    }
    // A non-looping clip that has reached its end still counts as running: it needs Stop, or
    // another clip in between, before it starts again.
    if (index == _aniIndex && !_stopped) return;
    _aniIndex = index;
    _time = 0;
    // Makes the next Advance include events at time 0, which its open lower bound would leave out.
    _fresh = true;
    _stopped = false;
}

bool HerdAnimation::IsPlayingAniByName(const std::string& aniName) const {
    if (_aniIndex < 0 || _aniIndex >= static_cast<int32_t>(_aniInfo.size())) return false;
    return _aniInfo[_aniIndex].animationName == aniName;
}

bool HerdAnimation::HasAnimationInfo(const std::string& aniName) const {
    return _prepared && FindAnimationIndex(NameHash(aniName)) >= 0;
}

float HerdAnimation::GetAnimationDuration(const std::string& aniName) const {
    if (!_prepared) return 0;
    const int32_t i = FindAnimationIndex(NameHash(aniName));
    if (i < 0) return 0;
    const AnimationInfo& a = _aniInfo[i];
    if (a.fps <= 0) return 0;  // a clip baked without a rate has no length
    // Frames are points and the length is the gaps between them: 31 frames at 30 per second last 1
    // second.
    return static_cast<float>(a.totalFrame - 1) * (1.0f / static_cast<float>(a.fps));
}

void HerdAnimation::UpdateMeshVertexWhenChangeMaterial() {
    if (!_prepared || lodInfo.empty()) return;
    const LodInfo& lod = lodInfo.front();
    const int32_t boneCount = std::min<int32_t>(static_cast<int32_t>(bones.size()), _maxBoneSize);
    for (const auto& ref : lod.skinnedMeshRenderer) {
        auto* r = ref.get();
        if (!r || !r->sharedMesh) continue;
        // Bind poses of the bones as they stand now, at most _maxBoneSize of them.
        auto& poses = r->sharedMesh->bindposes;
        poses.resize(static_cast<size_t>(
            std::min<int32_t>(static_cast<int32_t>(r->bones.size()), _maxBoneSize)));
        for (size_t i = 0; i < poses.size(); ++i) {
            Engine::Transform* b = r->bones[i].get();
            // A missing bone gets an identity matrix so that the later poses keep the same index
            // as their bones.
            poses[i] = b ? b->worldToLocalMatrix() : Engine::Matrix4x4::identity();
        }
    }
    HerdAnimationMgr::Instance()->AddMeshVertex(prototype ? prototype->name() : std::string(), lod,
                                                boneCount, bonePerVertex, "");
}

void HerdAnimation::Advance(float deltaTime) {
    if (!_prepared || _stopped || _aniIndex < 0 ||
        _aniIndex >= static_cast<int32_t>(_aniInfo.size()))
        return;
    const float step = deltaTime * _animationSpeed;
    // A zero or negative step, or one that is not a number, changes nothing; a speed of 0 thus
    // pauses playback.
    if (!(step > 0)) return;
    const AnimationInfo& clip = _aniInfo[_aniIndex];
    const float length =
        clip.fps > 0 ? static_cast<float>(std::max(clip.totalFrame - 1, 0)) / clip.fps : 0;
    // Collected first: a handler may play another clip.
    std::vector<std::pair<std::string, Engine::Value>> due;
    // The lower bound is normally open and the upper one closed, so an event exactly where one
    // step ends is not sent again by the next.
    auto collect = [&](float lo, bool loInclusive, float hi) {
        for (const auto& e : clip.events) {
            if ((loInclusive ? e.time >= lo : e.time > lo) && e.time <= hi)
                due.emplace_back(e.functionName, EventArgument(e));
        }
    };
    bool inclusive = _fresh;
    _fresh = false;
    // A looping clip of length 0 must come here too, since the cycle loop below would never end.
    // With length 1, a step of 0.2 from 0.9 stops at 1 and sends the events in between; later
    // steps send nothing.
    if (!clip.loop || !(length > 0)) {
        const float to = std::min(_time + step, length);
        if (_time <= length && (to > _time || inclusive)) collect(_time, inclusive, to);
        _time = to;
    } else {
        float lo = _time;
        float remaining = step;
        // Whole cycles beyond one are skipped: a long stall fires each event once.
        if (remaining > 2 * length) remaining = std::fmod(remaining, length) + length;
        // Landing exactly on the end wraps to time 0 and collects the events there at once; the
        // next step starts with an open bound and does not repeat them.
        while (lo + remaining >= length) {
            collect(lo, inclusive, length);
            remaining -= length - lo;
            lo = 0;
            inclusive = true;  // the next cycle's first frame
        }
        collect(lo, inclusive, lo + remaining);
        _time = lo + remaining;
    }
    // The time is already stored, so a handler that starts another clip keeps its reset clock. The
    // events still due are dropped once the clip index changes or this player is disabled or
    // destroyed.
    const int32_t index = _aniIndex;
    for (auto& [name, arg] : due) {
        Engine::GameObject* go = gameObject();
        if (!go || IsDestroyed() || !isActiveAndEnabled() || _aniIndex != index) return;
        go->SendMessage(name, arg);
    }
}

}  // namespace Kiv
