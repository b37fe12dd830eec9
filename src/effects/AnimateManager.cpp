/*
 * Builds and edits, for each clip name, a list of event records that pair a clip's events with
 * effect paths. GetRuningAnimEvents copies the running clip's events from the animator, and on the
 * first time for that name InitAnimEvents turns them into records and InitAnimEventEffects gives
 * them paths. The paths come from the event-effect file or, failing an entry there, from a
 * directory search. animEventsData points to the current list, shared with the map, and lookups by
 * event name read that list, so whichever call last chose a clip decides their answer.
 */
#include "effects/AnimateManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "util/Debugger.h"
#include "util/FileUtility.h"
#include "util/Util.h"

namespace Kiv {

// effectPath is left alone here; InitAnimEventEffects fills it afterwards.
void AnimateManager::AnimationEventData::EventToData(const Engine::AnimationEvent& evt) {
    intData = evt.intParameter;
    objectData = nullptr;
    stringData = evt.stringParameter;
    floatData = evt.floatParameter;
    time = evt.time;
    functionName = evt.functionName;
}

// objectData and effectPath have no counterpart written to the event, so they do not survive a
// trip through it.
void AnimateManager::AnimationEventData::DataToEvent(Engine::AnimationEvent& evt) const {
    evt.intParameter = intData;
    evt.stringParameter = stringData;
    evt.floatParameter = floatData;
    evt.time = time;
    evt.functionName = functionName;
}

// The pointer leads into this record, so writing through it changes the record. Null means that
// the name has no effect slot.
std::vector<std::string>* AnimateManager::AnimEventEffect::Find(const std::string& name) {
    if (name == "OnStartEvent") return &OnStartEvent;
    if (name == "OnActionEndEvent") return &OnActionEndEvent;
    if (name == "OnEffectEvent1") return &OnEffectEvent1;
    if (name == "OnEffectEvent2") return &OnEffectEvent2;
    if (name == "OnEffectEvent3") return &OnEffectEvent3;
    if (name == "OnEffectEvent4") return &OnEffectEvent4;
    if (name == "OnChangeAnimateEvent") return &OnChangeAnimateEvent;
    return nullptr;
}

AnimateManager::AnimateManager(Engine::Animator* a) {
    SetAnimator(a);
}

void AnimateManager::SetAnimator(Engine::Animator* a) {
    animator = Engine::WeakRef<Engine::Animator>(a);
}

void AnimateManager::SetEffectFilePath(const std::string& path) {
    _effectFilePath = path;
    LoadAnimateEventsEffect();
}

// The old table is replaced only after the text has parsed to an object; an empty path or empty
// text also keeps it. Record lists already built are not touched.
void AnimateManager::LoadAnimateEventsEffect() {
    if (_effectFilePath.empty()) return;
    const std::string text = FileUtility::LoadFileText(_effectFilePath);
    if (text.empty()) return;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        // What was read before stays.
        Debugger::LogError("event-effect file {0}: {1}", _effectFilePath, e.what());
        return;
    }
    if (!doc.is_object()) {
        Debugger::LogError("event-effect file {0}: not an object", _effectFilePath);
        return;
    }
    animEventEffects.clear();
    for (auto& [clip, events] : doc.items()) {
        AnimEventEffect record;
        if (events.is_object()) {
            for (auto& [name, paths] : events.items()) {
                std::vector<std::string> texts;
                if (paths.is_array()) {
                    // Entries that are not strings are kept as JSON text, so that positions hold:
                    // ["a", null, "b"] gives "a", "null", "b", and "b" still belongs to the third
                    // event of that name.
                    for (const auto& p : paths)
                        texts.push_back(p.is_string() ? p.get<std::string>() : p.dump());
                }
                if (auto* slot = record.Find(name)) *slot = std::move(texts);
            }
        }
        animEventEffects[clip] = std::move(record);
    }
}

// From the cache, or without an animator, the last list is returned and no records are built.
// Otherwise the first clip with the running name supplies the events; if none matches, the list is
// empty. The reference is to a member that the next uncached call refills.
const std::vector<Engine::AnimationEvent>& AnimateManager::GetRuningAnimEvents(bool fromCache) {
    Engine::Animator* a = animator.get();
    if (fromCache || !a) return runingAnimEvents;
    runingAnimEvents.clear();
    if (const auto& controller = a->runtimeAnimatorController()) {
        for (const auto& clip : controller->animationClips) {
            if (clip && clip->name() == runingName) {
                runingAnimEvents = clip->events();
                break;
            }
        }
    }
    InitAnimEvents();
    return runingAnimEvents;
}

void AnimateManager::InitAnimEvents() {
    // Must be asked before GetAnimationEventData, which inserts an entry for a name that has none.
    const bool existed = _animEventsDatas.count(runingName) > 0;
    EventList& list = GetAnimationEventData(runingName);
    // Records edited since stay.
    if (existed) return;
    list.clear();
    for (const auto& evt : runingAnimEvents) {
        AnimationEventData data;
        data.EventToData(evt);
        list.push_back(std::move(data));
    }
    _animEventsDatas[runingName] = animEventsData;
    // The file is read again before the matching below, so new records get its present paths.
    LoadAnimateEventsEffect();
    InitAnimEventEffects();
}

// The k-th event of a name takes the k-th path listed for it. With two OnEffectEvent1 events and
// the single path "a", the first gets "a" and the second the result of the directory search. A
// listed path whose file does not exist gives an empty path, without a search.
void AnimateManager::InitAnimEventEffects() {
    auto found = animEventEffects.find(runingName);
    AnimEventEffect none;
    AnimEventEffect& effects = found != animEventEffects.end() ? found->second : none;
    std::map<std::string, size_t> seen;
    for (AnimationEventData& data : *animEventsData) {
        std::vector<std::string>* paths = effects.Find(data.functionName);
        if (!paths) continue;
        const size_t k = seen[data.functionName]++;
        if (paths->size() > k) {
            const std::string& p = (*paths)[k];
            data.effectPath = FileUtility::FileExists(p) ? p : std::string();
        } else {
            data.effectPath = GetDirEffectPath(data.functionName, runingName);
        }
    }
    _animEventsDatas[runingName] = animEventsData;
}

// Also makes the chosen list the current one, and adds an empty list for an unknown name. Without
// a clip name the running clip is meant.
AnimateManager::EventList& AnimateManager::GetAnimationEventData(
    const std::optional<std::string>& clipName) {
    const std::string& name = clipName ? *clipName : runingName;
    auto& slot = _animEventsDatas[name];
    if (!slot) slot = std::make_shared<EventList>();
    animEventsData = slot;
    return *slot;
}

// The index counts only records of the given name: in OnStartEvent, OnEffectEvent1,
// OnEffectEvent1, index 1 of OnEffectEvent1 is the third record. The reference points into the
// list, so it holds only until the list changes.
const AnimateManager::AnimationEventData& AnimateManager::GetAnimationEventData(
    const std::string& eventName, int32_t index) {
    if (!animEventsData) return nullData;
    int32_t n = 0;
    for (const AnimationEventData& data : *animEventsData) {
        if (data.functionName != eventName) continue;
        if (n++ == index) return data;
    }
    return nullData;
}

void AnimateManager::UpdateAnimationEventData() {
    if (animEventsData) _animEventsDatas[runingName] = animEventsData;
}

std::vector<std::string> AnimateManager::GetLoadAnimationClipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, list] : _animEventsDatas) names.push_back(name);
    return names;
}

// True once the clip has a list in the map, even an empty one.
bool AnimateManager::EventHasNotSave(const std::string& clipName) const {
    return _animEventsDatas.count(clipName) > 0;
}

// Both references must go, or animEventsData would keep the old list current. The table of effect
// paths stays.
void AnimateManager::ResetAnimationEventDatas() {
    _animEventsDatas.clear();
    animEventsData.reset();
}

// Makes the running clip's list current and answers null for an index outside it. The pointer is
// good until a record is added or removed.
AnimateManager::AnimationEventData* AnimateManager::EditRecord(int32_t index) {
    EventList& list = GetAnimationEventData(runingName);
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

// The record goes to the end whatever its time, so existing indices stay valid.
void AnimateManager::AddEvent(const std::string& functionName, float time) {
    EventList& list = GetAnimationEventData(runingName);
    AnimationEventData data;
    data.functionName = functionName;
    data.time = time;
    data.effectPath = GetDirEffectPath(functionName, runingName);
    list.push_back(std::move(data));
    UpdateAnimationEventData();
}

// Later records move down by one index; an index out of range removes nothing.
void AnimateManager::RemoveEvent(int32_t index) {
    EventList& list = GetAnimationEventData(runingName);
    if (index >= 0 && static_cast<size_t>(index) < list.size()) list.erase(list.begin() + index);
    UpdateAnimationEventData();
}

// The effect path stays that of the old name; UpdateEventEffect changes it.
void AnimateManager::UpdateEventName(int32_t index, const std::string& functionName) {
    if (auto* d = EditRecord(index)) d->functionName = functionName;
    UpdateAnimationEventData();
}

void AnimateManager::UpdateEventData(int32_t index, const std::string& stringData) {
    if (auto* d = EditRecord(index)) d->stringData = stringData;
    UpdateAnimationEventData();
}

void AnimateManager::UpdateEventTime(int32_t index, float time) {
    if (auto* d = EditRecord(index)) d->time = time;
    UpdateAnimationEventData();
}

void AnimateManager::UpdateEventEffect(int32_t index, const std::string& effectPath) {
    if (auto* d = EditRecord(index)) d->effectPath = effectPath;
    UpdateAnimationEventData();
}

// Times come out as a share of the duration: with a duration of 2, time 0.5 becomes 0.25 and time
// 3 is held at 1. The call also makes clipName's list current.
std::vector<Engine::AnimationEvent> AnimateManager::GetAnimationEventsByData(
    float duration, const std::string& clipName) {
    std::vector<Engine::AnimationEvent> out;
    for (const AnimationEventData& data : GetAnimationEventData(clipName)) {
        Engine::AnimationEvent evt;
        data.DataToEvent(evt);
        // A clip of no length puts every event at its start.
        evt.time = duration > 0 ? std::clamp(data.time / duration, 0.0f, 1.0f) : 0.0f;
        out.push_back(std::move(evt));
    }
    return out;
}

// With no current list, every name counts as unused.
bool AnimateManager::HasNotUseEvent() const {
    for (const char* name : kAnimEventsTypeNames) {
        const bool used =
            animEventsData &&
            std::any_of(animEventsData->begin(), animEventsData->end(),
                        [name](const AnimationEventData& d) { return d.functionName == name; });
        if (!used) return true;
    }
    return false;
}

// Gives the first unused name in table order. OnStartEvent is also the answer when all are used,
// so HasNotUseEvent is needed to tell the two cases apart.
AnimEventsType AnimateManager::GetDefaultEvent() const {
    for (int32_t i = 0; i < 8; ++i) {
        const char* name = kAnimEventsTypeNames[i];
        const bool used =
            animEventsData &&
            std::any_of(animEventsData->begin(), animEventsData->end(),
                        [name](const AnimationEventData& d) { return d.functionName == name; });
        if (!used) return static_cast<AnimEventsType>(i);
    }
    return AnimEventsType::OnStartEvent;
}

// The event name plays no part, so events of one clip get the same search. It looks under
// effectDirRootPath with an id taken from the effect file's path.
std::string AnimateManager::GetDirEffectPath(const std::string&,
                                             const std::string& clipName) const {
    const std::string id = Util::GetNameId(_effectFilePath, true);
    std::string found = FileUtility::SearchDirFilePath(effectDirRootPath, id, {clipName});
    // Under a root without an "Assets" folder the search answers the full path.
    const std::string root = FileUtility::GetResourcesRootPath();
    // rfind from position 0 tests for a prefix. With root "/data/res", "/data/res/fx/a.prefab"
    // becomes "Assets/fx/a.prefab"; a path outside the root is returned as found.
    if (found.rfind("Assets", 0) != 0 && !root.empty() && found.rfind(root, 0) == 0) {
        size_t from = root.size();
        while (from < found.size() && found[from] == '/') ++from;
        found = "Assets/" + found.substr(from);
    }
    return found;
}

}  // namespace Kiv
