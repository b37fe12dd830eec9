/*
 * Runs a countdown in Update that shows at most one object per frame. Play sets how many to show,
 * and Restart hides the whole list and loads the first delay. Each object shown loads the next
 * delay, until _curIndex reaches _maxIndex and the run either ends or, with Loop, starts over.
 * _isFinish gates Update, so Hide and a finished run leave it idle.
 */
#include "ui/UIDelayActive.h"

#include <mutex>
#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UIDelayActive::RegisterType(), true);
}  // namespace

void UIDelayActive::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using U = UIDelayActive;
        Engine::TypeRegistry::Get()
            .Register<U, Engine::Behaviour>("Kiv.UIDelayActive")
            .Field("IsAutoPlay", &U::IsAutoPlay)
            .Field("ListDelayTime", &U::ListDelayTime)
            .Field("ListObj", &U::ListObj)
            .Field("Loop", &U::Loop);
    });
}

void UIDelayActive::Play(int maxIndex) {
    const int count = int(ListObj.size());
    // Checked here: past the list the walk would show objects that do not exist.
    if (maxIndex > count)
        throw std::out_of_range("UIDelayActive.Play: " + std::to_string(maxIndex) + " of " +
                                std::to_string(count) + " objects");
    _maxIndex = maxIndex < 0 ? count : maxIndex;
    Restart();
}

void UIDelayActive::Restart() {
    for (auto& go : ListObj)
        if (Engine::IsAlive(go)) go->SetActive(false);
    // _isFinish is set before the throw so that Update does not walk on with a stale index.
    if (ListDelayTime.empty()) {
        _isFinish = true;
        throw std::out_of_range("UIDelayActive: no delays");
    }
    _time = ListDelayTime[0];
    _curIndex = 0;
    _isFinish = false;
}

void UIDelayActive::Hide() {
    for (auto& go : ListObj)
        if (Engine::IsAlive(go)) go->SetActive(false);
    _isFinish = true;
}

void UIDelayActive::Start() {
    (void)g_registered;
    if (IsAutoPlay) Play(-1);
}

void UIDelayActive::Update() {
    if (_isFinish) return;
    // Reached in the Update after the last object was shown: with Loop that object is hidden again
    // at once. Play(0) ends here without showing anything.
    if (_curIndex == _maxIndex) {
        if (Loop)
            Restart();
        else
            _isFinish = true;
        return;
    }
    _time -= Engine::Time::deltaTime();
    if (_time > 0) return;
    auto& go = ListObj.at(size_t(_curIndex));
    if (Engine::IsAlive(go)) go->SetActive(true);
    ++_curIndex;
    // A copy: the callback may replace itself.
    if (auto play = _play) play(nullptr, nullptr);
    if (_curIndex < int(ListObj.size())) {
        if (size_t(_curIndex) >= ListDelayTime.size()) {
            _isFinish = true;
            throw std::out_of_range("UIDelayActive: no delay for object " +
                                    std::to_string(_curIndex));
        }
        // Set afresh rather than added, so time run past zero is not taken off the next wait.
        _time = ListDelayTime[size_t(_curIndex)];
    }
}

}  // namespace Kiv
