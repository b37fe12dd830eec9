#pragma once
// An image fill that runs towards a target by a fixed step per frame, optionally wrapping
// through full several times (each wrap adds one to the level text and reports), with reports
// per frame (the fill), per wrap and at the end (no arguments).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "util/Util.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Kiv {

class UIProgressAnimation : public Engine::Behaviour {
public:
    static constexpr float MINSPEED = 0.001f;

    std::string TypeName() const override { return "Kiv.UIProgressAnimation"; }

    // Holds a level number that each wrap raises; may be absent.
    Engine::WeakRef<Engine::Text> _textLevel;

    virtual void OnFinish();
    virtual void SetBaseNumber(float start, bool isUpdateUi);

    // Runs to end; without isDir a lower end (or a lower one while running) wraps once through
    // full first. With isDir (and not isDisableDir) a lower end runs downwards.
    void SetProgressBar(float end, int times, bool isDir, bool isDisableDir);
    void AddProgressBarTimes(int times);
    void SetProgressBarTimes(int times);
    // 0 or less becomes MINSPEED.
    void SetSpeed(float speed) { _speed = speed > 0 ? speed : MINSPEED; }
    void Stop();
    void SetTextTrans(Engine::Text* text);
    void SetUpdateCallback(Util::VoidDelegateXArgs callback) {
        _updateCallback = std::move(callback);
    }
    void SetEndCallback(Util::VoidDelegateXArgs callback) { _endCallback = std::move(callback); }
    void SetFilledCallback(Util::VoidDelegateXArgs callback) {
        _filledCallback = std::move(callback);
    }

    float current() const { return _start; }
    int times() const { return _times; }
    bool isRunning() const { return _isRunning; }

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Run();
    void RaiseLevel();

    Engine::WeakRef<Engine::Image> _image;
    bool _isRunning = false;
    int _times = 0;
    float _start = 0;
    float _end = 0;
    float _speed = 0.01f;
    bool _isDirect = false;
    Util::VoidDelegateXArgs _updateCallback;
    Util::VoidDelegateXArgs _endCallback;
    Util::VoidDelegateXArgs _filledCallback;
};

}  // namespace Kiv
