/*
 * Plays one entry per track and reports its events and completions through handlers. Update moves
 * each entry's time on, finds which keys and loop ends the step crossed, and raises them in order.
 * Since a handler may replace or clear tracks at any moment, Update checks after each callback
 * that the entry is still the current one on its track.
 */
#include "engine/ui/SkeletalAnimationState.h"

#include <cmath>
#include <stdexcept>

namespace Engine {

namespace {
// A huge step over a short looping animation reports at most this many loops.
constexpr int kMaxLoopsPerUpdate = 64;

// Calls the handlers there when the call began that are still there at their turn: a handler
// may add or remove handlers, itself included.
template <class Handlers, class... Args>
void CallEach(const Handlers& handlers, const Args&... args) {
    // Ids are kept rather than iterators: erasing a map element invalidates its iterator, whereas
    // a stale id is simply not found.
    std::vector<int> ids;
    ids.reserve(handlers.size());
    for (const auto& [id, h] : handlers) ids.push_back(id);
    for (int id : ids) {
        auto it = handlers.find(id);
        if (it == handlers.end()) continue;
        auto handler = it->second;  // a copy: the handler may remove itself
        handler(args...);
    }
}
}  // namespace

SkeletalAnimationState::SkeletalAnimationState(std::shared_ptr<SkeletalData> data)
    : _data(std::move(data)) {}

std::shared_ptr<SkeletalTrackEntry> SkeletalAnimationState::SetAnimation(int trackIndex,
                                                                         const std::string& name,
                                                                         bool loop) {
    const SkeletalData::Animation* a = _data ? _data->FindAnimation(name) : nullptr;
    if (!a) throw std::invalid_argument("Animation not found: " + name);
    auto e = std::make_shared<SkeletalTrackEntry>();
    e->trackIndex = trackIndex;
    e->animationName = a->name;
    e->loop = loop;
    e->duration = a->duration;
    // The old entry is dropped without a completion; an Update still working on it notices through
    // GetCurrent.
    _tracks[trackIndex] = e;
    return e;
}

std::shared_ptr<SkeletalTrackEntry> SkeletalAnimationState::GetCurrent(int trackIndex) const {
    auto it = _tracks.find(trackIndex);
    return it == _tracks.end() ? nullptr : it->second;
}

void SkeletalAnimationState::ClearTracks() {
    _tracks.clear();
}

int SkeletalAnimationState::AddCompleteHandler(CompleteHandler handler) {
    // Both handler maps draw from this counter, so an id is never shared between them.
    int id = _nextId++;
    _complete.emplace(id, std::move(handler));
    return id;
}
void SkeletalAnimationState::RemoveCompleteHandler(int id) {
    _complete.erase(id);
}
int SkeletalAnimationState::AddEventHandler(EventHandler handler) {
    int id = _nextId++;
    _event.emplace(id, std::move(handler));
    return id;
}
void SkeletalAnimationState::RemoveEventHandler(int id) {
    _event.erase(id);
}

void SkeletalAnimationState::RaiseEvent(const std::shared_ptr<SkeletalTrackEntry>& entry,
                                        const std::string& name, float time) {
    CallEach(_event, entry, std::make_shared<SkeletalEvent>(name, time));
}

void SkeletalAnimationState::RaiseComplete(const std::shared_ptr<SkeletalTrackEntry>& entry) {
    // Counted first, so handlers see this completion included.
    ++entry->completions;
    CallEach(_complete, entry);
}

void SkeletalAnimationState::Update(float delta) {
    // Written as a negation so that NaN is turned away too.
    if (!(delta > 0)) return;
    // A copy, because handlers may change _tracks during the loop; it also keeps replaced entries
    // alive.
    std::vector<std::shared_ptr<SkeletalTrackEntry>> entries;
    for (auto& [track, e] : _tracks) entries.push_back(e);
    for (const auto& e : entries) {
        auto playing = [&] { return GetCurrent(e->trackIndex) == e; };
        if (!playing()) continue;
        const SkeletalData::Animation* a = _data ? _data->FindAnimation(e->animationName) : nullptr;
        const float d = e->duration;
        const float prev = e->trackTime;
        const float now = prev + delta;
        e->trackTime = now;
        // Events keyed in [from, to) of one pass, then the completion at the pass's end.
        auto pass = [&](float base, float from, float to) {
            if (a) {
                for (const auto& key : a->events) {
                    float t = base + key.time;
                    // The range is half open, so a key exactly where one update ends and the next
                    // begins isn't raised by both. Keys beyond the duration are skipped.
                    if (key.time <= d && t >= from && t < to) {
                        RaiseEvent(e, key.name, key.time);
                        if (!playing()) return false;
                    }
                }
            }
            return true;
        };
        if (!e->loop || d <= 0) {
            if (!pass(0, prev, d <= 0 ? 1.0f : now)) continue;
            // With no length, a looping entry completes on every update and a non-looping one only
            // once. Otherwise the end counts in the step that crosses it: with d 1, going from 0.9
            // to 1.1 completes.
            bool ends = d <= 0 ? e->completions == 0 || e->loop : prev < d && now >= d;
            if (ends) RaiseComplete(e);
            continue;
        }
        // With d 0.5, a step from 0.4 to 1.1 gives first 0 and last 2, so completions come at 0.5
        // and 1.0 and the third pass stays open.
        int first = int(std::floor(prev / d));
        int last = int(std::floor(now / d));
        // Drops the earliest loops; their events and completions are neither raised nor counted.
        if (last - first > kMaxLoopsPerUpdate) first = last - kMaxLoopsPerUpdate;
        for (int c = first; c <= last; ++c) {
            float base = float(c) * d;
            if (!pass(base, std::max(prev, base), now)) break;
            if (now >= base + d && prev < base + d) {
                RaiseComplete(e);
                if (!playing()) break;
            }
        }
    }
}

}  // namespace Engine
