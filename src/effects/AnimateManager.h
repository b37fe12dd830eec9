#pragma once
// The clip events of one animator bound to effect templates. For the running clip it copies the
// clip's events into records; the k-th occurrence of an event function takes the k-th path the
// event-effect file (JSON: clip name -> event function -> paths) lists for it, when that file
// exists, else the template the skill-effect folder holds for the model and the clip. The
// editing operations serve the effect-authoring tools; the game calls none of them.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/core/Object.h"
#include "world/AnimEventsType.h"

namespace Engine {
class Animator;
}

namespace Kiv {

class AnimateManager {
public:
    // One clip event and the effect bound to it.
    class AnimationEventData {
    public:
        int32_t intData = 0;
        std::shared_ptr<Engine::Object> objectData;
        std::string stringData;
        float floatData = 0;
        float time = 0;
        std::string functionName;
        std::string effectPath;
        std::string audioPath;

        void EventToData(const Engine::AnimationEvent& evt);
        void DataToEvent(Engine::AnimationEvent& evt) const;
    };
    // The event-effect file's paths of one clip, per event function that can carry effects.
    class AnimEventEffect {
    public:
        std::vector<std::string> OnStartEvent;
        std::vector<std::string> OnActionEndEvent;
        std::vector<std::string> OnEffectEvent1;
        std::vector<std::string> OnEffectEvent2;
        std::vector<std::string> OnEffectEvent3;
        std::vector<std::string> OnEffectEvent4;
        std::vector<std::string> OnChangeAnimateEvent;

        // The array of that exact function name, or null.
        std::vector<std::string>* Find(const std::string& functionName);
    };
    using EventList = std::vector<AnimationEventData>;

    static constexpr const char* effectDirRootPath = "Assets/res/Effects/e_skill";

    AnimateManager() = default;
    explicit AnimateManager(Engine::Animator* animator);

    void SetAnimator(Engine::Animator* animator);
    void SetRuningName(const std::string& name) { runingName = name; }
    // Stores the path and reads the file.
    void SetEffectFilePath(const std::string& path);
    const std::string& effectFilePath() const { return _effectFilePath; }

    // The file into animEventEffects; a missing or empty file leaves them as they were.
    void LoadAnimateEventsEffect();
    // The running clip's engine events; with fromCache false they are read again from the
    // animator and the clip's records built when it has none.
    const std::vector<Engine::AnimationEvent>& GetRuningAnimEvents(bool fromCache = true);
    // The records of a clip (none: the running clip), made the current list.
    EventList& GetAnimationEventData(const std::optional<std::string>& clipName);
    // The index-th record of the current list with that function name, else nullData.
    const AnimationEventData& GetAnimationEventData(const std::string& eventName, int32_t index);
    // The current list stored under the running clip's name.
    void UpdateAnimationEventData();

    // ---- authoring -------------------------------------------------------------------------
    std::vector<std::string> GetLoadAnimationClipNames() const;
    bool EventHasNotSave(const std::string& clipName) const;
    void ResetAnimationEventDatas();
    void AddEvent(const std::string& functionName, float time);
    void RemoveEvent(int32_t index);
    void UpdateEventName(int32_t index, const std::string& functionName);
    void UpdateEventData(int32_t index, const std::string& stringData);
    void UpdateEventTime(int32_t index, float time);
    void UpdateEventEffect(int32_t index, const std::string& effectPath);
    // Engine events at normalised clip times (time / duration, clamped to [0, 1]).
    std::vector<Engine::AnimationEvent> GetAnimationEventsByData(float duration,
                                                                 const std::string& clipName);
    bool HasNotUseEvent() const;
    AnimEventsType GetDefaultEvent() const;
    // The first template below the skill-effect folder whose file name holds the model's id
    // (the last digit run of the effect file's path) and then the clip name; "" when none.
    std::string GetDirEffectPath(const std::string& funcName, const std::string& clipName) const;

    std::string runingName;
    Engine::WeakRef<Engine::Animator> animator;
    std::map<std::string, AnimEventEffect> animEventEffects;
    std::vector<Engine::AnimationEvent> runingAnimEvents;
    std::shared_ptr<EventList> animEventsData;
    AnimationEventData nullData;

private:
    void InitAnimEvents();
    void InitAnimEventEffects();
    // The running clip's list made current; the record at index when there is one.
    AnimationEventData* EditRecord(int32_t index);

    std::string _effectFilePath;
    std::map<std::string, std::shared_ptr<EventList>> _animEventsDatas;
};

}  // namespace Kiv
