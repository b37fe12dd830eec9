#pragma once
// A countdown bar for a timed job: the image of the child "ProgBar" fills towards full so that it
// reaches full exactly when the time runs out, even from an earlier fill, and the first text
// below shows the time left ("{0}小时{0}分钟{0}秒"). Frame time.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "util/Util.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Kiv {

class UIProgress : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIProgress"; }

    // The fill starts from the elapsed share only while it is still empty.
    void InitUIProgress(float totalTime, float remainTime);
    float TotalTime() const { return _totalTime; }
    // The whole time from now, one step at once.
    void set_TotalTime(float value);
    bool IsFinish() const { return _isFinish; }
    void set_CallBack(Util::VoidDelegate callBack) { _callBack = std::move(callBack); }
    bool hasCallBack() const { return bool(_callBack); }

    float savedPercent() const { return _savedPercent; }
    // The time text of r seconds left: hours and minutes when there are any, seconds always
    // (the whole part plus one while any time is left).
    static void TimeString(float r, std::string& out);

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override { Step(); }
    void OnDestroy() override { _callBack = nullptr; }

private:
    void Step();

    Engine::WeakRef<Engine::Image> _image;
    Engine::WeakRef<Engine::Text> _text;
    float _totalTime = 0;
    float _passTime = 0;
    float _savedRemainTime = 0;
    float _savedPercent = 0;
    bool _isFinish = false;
    Util::VoidDelegate _callBack;
    std::string _timeStr;
};

}  // namespace Kiv
