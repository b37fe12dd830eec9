#pragma once
// A scale pulse on `m_Obj`: `m_count` pulses from `m_startScale` to `m_endScale` and back over
// `m_time` seconds of frame time, then (with `m_isForever`) a rest of `m_interval` and again.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
}

namespace Kiv {

class UISpriteScale : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UISpriteScale"; }

    Engine::WeakRef<Engine::GameObject> m_Obj;
    float m_startScale = 1;
    float m_endScale = 0.85f;
    float m_time = 1;
    int m_count = 3;
    bool m_isForever = false;
    float m_interval = 0;
    bool m_isPlay = false;  // kept for the templates; nothing reads it

    void Play();
    // A count of 0 or less plays forever with the scale held at its start.
    void Play(int count, float time);
    void PlayAfterInterval();
    void Stop();

    static void RegisterType();

protected:
    void Update() override;

private:
    void SetScale(float scale);

    float _time = 0;
    bool _isFinish = true;
    float _waitTime = 0;
};

}  // namespace Kiv
