#pragma once
// Counts the integer shown in the text of its object from the number shown now to an end number
// over a run time of frame time, through a format string ("{0}").
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
}

namespace Kiv {

class UINumber : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UINumber"; }

    virtual void OnFinish();
    virtual void SetFormatString(const std::string& formatStr) { _formatString = formatStr; }
    virtual void SetBaseNumber(int start, bool isUpdateUi);
    virtual void DisplayNumber();
    // A run time of 0 or less ends at the end number in the next frame.
    virtual void SetNumberAndRuntime(int end, float runTime);
    virtual void Stop();

    int shownNumber() const { return _start; }
    bool isRunning() const { return _isRunning; }

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;

private:
    bool _isRunning = false;
    int _start = 0;
    int _end = 0;
    int _orgStart = 0;
    float _runTime = 0;
    float _costTime = 0;
    std::string _formatString = "{0}";
    Engine::WeakRef<Engine::Text> _text;
};

}  // namespace Kiv
