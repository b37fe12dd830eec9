#pragma once
// The state stepping the keyframe players share: which state and segment play, the segment's
// progress and the time at which the next keyframe is reached. The owner keeps its states and
// says what a segment is and how its progress shows.
#include <string>
#include <vector>

#include "util/Debugger.h"

template <class State>
class KeyframeStepper {
public:
    using Entry = typename decltype(State::animList)::value_type;

    // Starts a state at its first segment; segment(from, to) sets that up. False, logged under
    // `owner`, when there is no such state (a running play goes on) or it has one keyframe.
    template <class Segment>
    bool Start(const std::vector<State>& states, int stateIndex, const char* owner,
               Segment&& segment) {
        if (stateIndex < 0 || stateIndex >= static_cast<int>(states.size())) {
            Kiv::Debugger::LogError(std::string(owner) + ": no state {0}", stateIndex);
            return false;
        }
        _curStateIndex = stateIndex;
        _delta = _timer = 0;
        _curEntryIndex = 0;
        const auto& list = states[static_cast<size_t>(stateIndex)].animList;
        // A state of one keyframe has no segment to play.
        if (list.size() < 2) {
            Kiv::Debugger::Assert(false, "ainelist 至少有两个entry");
            _isPlay = false;
            return false;
        }
        _isPlay = true;
        segment(list[0], list[1]);
        _finishTime = list.front().duration;
        return true;
    }

    // One frame of dt seconds: show(delta) shows the segment's progress (not clamped), then
    // segment(from, to) sets up the next one when its keyframe is reached. True when the state
    // ended on this frame.
    template <class Show, class Segment>
    bool Update(const std::vector<State>& states, float dt, Show&& show, Segment&& segment) {
        if (!_isPlay || _curStateIndex >= static_cast<int>(states.size())) return false;
        const auto& list = states[static_cast<size_t>(_curStateIndex)].animList;
        if (_curEntryIndex + 1 >= static_cast<int>(list.size())) {
            _isPlay = false;
            return false;
        }
        const float d = list[static_cast<size_t>(_curEntryIndex)].duration;
        // A keyframe of no duration is passed at once.
        _delta = d > 0 ? _delta + dt / d : 1;
        _timer += dt;
        show(_delta);
        if (_timer < _finishTime) return false;
        ++_curEntryIndex;
        const auto i = static_cast<size_t>(_curEntryIndex);
        _finishTime += list[i].duration;
        if (i + 1 < list.size()) {
            _delta = 0;
            segment(list[i], list[i + 1]);
            return false;
        }
        _isPlay = false;
        return true;
    }

    void Stop() { _isPlay = false; }
    bool isPlay() const { return _isPlay; }

private:
    int _curStateIndex = 0;
    int _curEntryIndex = 0;
    float _delta = 0, _timer = 0, _finishTime = 0;
    bool _isPlay = false;
};
