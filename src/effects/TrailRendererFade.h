#pragma once
// Narrows its trail's start width over _time seconds once played, then gives it _end. Idle
// (switched off) except during a fade.
#include "engine/core/Behaviour.h"
#include "engine/render/TrailRenderer.h"

namespace Kiv {

class TrailRendererFade : public Engine::Behaviour {
public:
    static void RegisterTypes();

    float _time = 0;  // fade length in seconds
    float _countTime = 0;
    float _start = 1;
    float _end = 0;  // final width
    float _dt = 0;
    Engine::WeakRef<Engine::TrailRenderer> _tr;

    void Play();
    void _Finish();

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Kiv
