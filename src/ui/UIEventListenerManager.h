#pragma once
// The global UI input state: the common click hook that every UI event listener calls, the
// click and long-press throttles, and the listeners being pressed, whose long presses it ticks
// once per frame. One instance, on its own object kept across scene loads.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "util/Util.h"

namespace Kiv {

class UIEventListener;

class UIEventListenerManager : public Engine::Behaviour {
public:
    // Throttle kinds, the index into `time` and `_time` (0 serves none).
    static constexpr int kClick = 1, kLong = 2;

    std::string TypeName() const override { return "Kiv.UIEventListenerManager"; }

    // The instance; the first call creates the object "UIEventListenerManager".
    static UIEventListenerManager* Instance();
    // The instance when one exists, without creating it.
    static UIEventListenerManager* InstanceIfAny();

    Util::VoidDelegate commonClickCallBack;
    // Least gap per throttle kind, in seconds.
    float time[3] = {0, 0, 0};

    float clickTime() const { return time[kClick]; }
    void set_clickTime(float v) { time[kClick] = v; }
    float longTime() const { return time[kLong]; }
    void set_longTime(float v) { time[kLong] = v; }

    // Listeners being pressed, ticked once per frame (held weakly: a destroyed one is skipped).
    std::vector<Engine::WeakRef<UIEventListener>> longPressList;
    // Appends (a listener pressed by two fingers is listed twice).
    void AddLongPressObject(UIEventListener* listener);
    // Removes the first entry of the listener, if any.
    void RemoveLongPressObject(UIEventListener* listener);
    // Removes every entry of the listener (its press ended, or it is gone).
    void RemoveAllOf(UIEventListener* listener);

    // What a click does beyond the listeners, set by the layers that own it: play the click
    // sound (the sound manager's Play2D) and mark the click handled for the frame (the input
    // manager's MarkDealClickEvent). Empty: skipped.
    static std::function<void(const std::string&)>& clickSoundPlayer();
    static std::function<void()>& clickMarker();

    // True (and stamps the kind) when more than its gap has passed since the last stamp (or the
    // wall clock was set back since).
    bool CanResponse(int type);
    bool ClickResponse() { return CanResponse(kClick); }
    bool LongResponse() { return CanResponse(kLong); }
    void ClearCommonClickCallback() { commonClickCallBack = nullptr; }
    // Now (UTC) since 1970-01-01: seconds when bflag, else milliseconds.
    static double GetTimeStamp(bool bflag);

    static void RegisterType();

protected:
    void Update() override;
    void OnDestroy() override { commonClickCallBack = nullptr; }

private:
    double _time[3] = {0, 0, 0};
};

}  // namespace Kiv
