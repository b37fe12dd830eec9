#pragma once
// Plays the animations of skeletal data on numbered tracks. As time passes it reports the events
// keyed in the playing animations and each completion of an animation (every loop of a looping
// one; a non-looping one completes once and then holds its last pose). Handlers may set
// animations and add or remove handlers while they run.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/SkeletalData.h"
#include "engine/ui/SkeletalEvent.h"
#include "engine/ui/SkeletalTrackEntry.h"

namespace Engine {

class SkeletalAnimationState {
public:
    using CompleteHandler = std::function<void(const std::shared_ptr<SkeletalTrackEntry>&)>;
    using EventHandler = std::function<void(const std::shared_ptr<SkeletalTrackEntry>&,
                                            const std::shared_ptr<SkeletalEvent>&)>;

    explicit SkeletalAnimationState(std::shared_ptr<SkeletalData> data);

    // Replaces what plays on the track; std::invalid_argument for a name the data lacks.
    std::shared_ptr<SkeletalTrackEntry> SetAnimation(int trackIndex, const std::string& name,
                                                     bool loop);
    // Null when nothing plays on the track.
    std::shared_ptr<SkeletalTrackEntry> GetCurrent(int trackIndex) const;
    void ClearTracks();

    int AddCompleteHandler(CompleteHandler handler);
    void RemoveCompleteHandler(int id);
    int AddEventHandler(EventHandler handler);
    void RemoveEventHandler(int id);
    size_t completeHandlerCount() const { return _complete.size(); }
    size_t eventHandlerCount() const { return _event.size(); }

    // Advances every track by delta seconds.
    void Update(float delta);

    const std::shared_ptr<SkeletalData>& data() const { return _data; }

private:
    void RaiseEvent(const std::shared_ptr<SkeletalTrackEntry>& entry, const std::string& name,
                    float time);
    void RaiseComplete(const std::shared_ptr<SkeletalTrackEntry>& entry);

    std::shared_ptr<SkeletalData> _data;
    std::map<int, std::shared_ptr<SkeletalTrackEntry>> _tracks;
    std::map<int, CompleteHandler> _complete;
    std::map<int, EventHandler> _event;
    int _nextId = 1;
};

}  // namespace Engine
