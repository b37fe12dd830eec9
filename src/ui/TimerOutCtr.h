#pragma once
// A countdown on frame time: a text with the time left in days, hours, minutes and seconds
// (translated patterns, at most `_timeStrLenLimit` units once limited) and an image filled with
// the remaining (or, with another direction, the elapsed) share. It calls its callback once,
// in the frame in which the time runs out, and then stays stopped until given a time again.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "util/Util.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Kiv {

class TimerOutCtr : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.TimerOutCtr"; }

    std::string timePreText;

    // Sets both times and runs one step at once.
    void InitProgress(float totalTime, float remainTime);
    // Limits the text to limitLen units.
    void SetTimeStrLimit(int limitLen);

    float TotalTime() const { return _totalTime; }
    // Total and remaining time, one step at once.
    void set_TotalTime(float value);
    float remainTime() const { return _remainTime; }
    int ProgDirection() const { return _progDirection; }
    void set_ProgDirection(int value) { _progDirection = value; }
    Engine::Text* text() const;
    void set_text(Engine::Text* text);
    Engine::Image* image() const;
    void set_image(Engine::Image* image);
    const std::string& preText() const { return timePreText; }
    void set_preText(const std::string& value) { timePreText = value; }
    void set_CallBack(Util::VoidDelegate callBack) { _callBack = std::move(callBack); }
    bool hasCallBack() const { return bool(_callBack); }

    // The time text of a number of seconds under the current limit.
    std::string TimeText(float seconds) const;
    // The same, appended to out.
    void AppendTimeText(float seconds, std::string& out) const;

    static void RegisterType();

protected:
    void Update() override { Step(); }
    void OnDestroy() override { _callBack = nullptr; }

private:
    void Step();

    float _totalTime = 0;
    float _remainTime = 0;
    Util::VoidDelegate _callBack;
    Engine::WeakRef<Engine::Text> _text;
    Engine::WeakRef<Engine::Image> _image;
    std::string _timeStr;
    int _progDirection = 1;
    bool _isTimeStrLenLimit = false;
    int _timeStrLenLimit = 4;
    // Set once the callback ran, so a remaining time resting at 0 does not call it again.
    bool _isStopped = false;
    // The day, hour, minute and second patterns, translated on first use so that the text of
    // each frame is built without translating or formatting anew.
    struct UnitPattern {
        std::string text;
        size_t slot = std::string::npos;  // where "{0}" stands when it is the only brace
    };
    mutable std::array<UnitPattern, 4> _patterns;
    mutable bool _patternsTranslated = false;
};

}  // namespace Kiv
