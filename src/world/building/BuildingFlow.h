#pragma once
// Bobs its object up and down while a building is under construction: world height goes from
// 0.1 above where it stood when the component was added up to 0.1 + `_height` and back within
// `_runTime` seconds, then starts again; x and z are left alone.
#include <string>

#include "engine/core/Behaviour.h"

class BuildingFlow : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "BuildingFlow"; }
    static constexpr float _DefaultHeight = 0.1f;

    static void RegisterTypes();

    // Start over from the bottom of a bob.
    void Init() { Replay(); }
    void Replay();
    bool IsPlaying() const { return !_isStop; }
    // Back to the recorded height.
    void Stop();

    float _runTime = 1.2f;
    float _curTime = 0;
    float _height = 0.3f;
    bool _isStop = false;
    float _orgHeight = 0;

protected:
    void Awake() override;
    void Update() override;

private:
    void SetHeight(float y);
};
