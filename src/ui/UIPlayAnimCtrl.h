#pragma once
// Shows its objects one after another at growing delays on the battle clock, and runs the cycle
// again `_times` times (or forever). A cycle lasts the sum of the appearance times, not of the
// delays: delays 1, 1, 1 show the objects at 1, 2 and 3 s and end the cycle at 6 s.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Kiv {

class UIPlayAnimCtrl : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIPlayAnimCtrl"; }

    std::vector<std::shared_ptr<Engine::GameObject>> _objList;
    std::vector<float> _time;  // delay of each object after the previous one
    bool _isForever = false;
    int _times = 1;
    bool _isAutoPlay = false;
    std::vector<float> _totalTimes;
    bool _isFinish = true;
    float _beginTime = 0;
    float _endTime = 0;
    bool _isDestroy = false;

    // Hides every object and runs (the clock and the cycle count go on from where they are).
    void Play();
    // Halts and rewinds the clock; the objects stay as they are.
    void Stop();
    void SetPlayForever(bool forever) { _isForever = forever; }
    void SetPlayTimes(int times) { _times = times; }
    // Destroys every object of the list, once.
    void Destroy();

    static void RegisterType();

protected:
    void Start() override;
    void Update() override;

private:
    void HideAll();
};

}  // namespace Kiv
