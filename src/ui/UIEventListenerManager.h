#pragma once
// The global UI input state: the common click hook that every UI event listener calls, and the
// click and long-press throttles. One instance, on its own object kept across scene loads.
#include <string>

#include "engine/core/Behaviour.h"
#include "util/Util.h"

namespace Kiv {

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

    // True (and stamps the kind) when more than its gap has passed since the last stamp.
    bool CanResponse(int type);
    bool ClickResponse() { return CanResponse(kClick); }
    bool LongResponse() { return CanResponse(kLong); }
    void ClearCommonClickCallback() { commonClickCallBack = nullptr; }
    // Now (UTC) since 1970-01-01: seconds when bflag, else milliseconds.
    static double GetTimeStamp(bool bflag);

    static void RegisterType();

protected:
    void OnDestroy() override { commonClickCallBack = nullptr; }

private:
    double _time[3] = {0, 0, 0};
};

}  // namespace Kiv
