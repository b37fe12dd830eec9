#pragma once
// Shows its objects one by one, each after its own wait (engine frame time), and reports each
// to Lua. ListDelayTime[0] is the wait before the first object, ListDelayTime[i] the wait
// between object i-1 and object i.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "util/Util.h"

namespace Kiv {

class UIDelayActive : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIDelayActive"; }

    bool IsAutoPlay = false;
    std::vector<float> ListDelayTime;
    std::vector<std::shared_ptr<Engine::GameObject>> ListObj;
    bool _isFinish = true;
    bool Loop = false;
    int _curIndex = 0;
    int _maxIndex = 0;
    float _time = 0;
    Util::VoidDelegate _play;

    // Shows the first maxIndex objects (a negative value: all) from the start. More than there
    // are objects, or an empty delay list, is std::out_of_range.
    void Play(int maxIndex);
    // Hides every object and halts.
    void Hide();
    // Called with (nil, nil) after each object is shown.
    void SetPlayMusicCallBack(Util::VoidDelegate play) { _play = std::move(play); }

    static void RegisterType();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { _play = nullptr; }

private:
    void Restart();
};

}  // namespace Kiv
