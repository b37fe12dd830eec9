#pragma once
// Flashes the image of `m_flashObj`: its alpha falls from 1 to `m_minOpacity` and rises back to
// `m_maxOpacity`, `m_speed` per frame (not per second), `m_times` times, then rests at 1.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
class Image;
}  // namespace Engine

namespace Kiv {

class UISpriteFlash : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UISpriteFlash"; }

    Engine::WeakRef<Engine::GameObject> m_flashObj;
    float m_speed = 0.05f;
    int m_times = 7;
    bool m_isPlay = false;  // kept for the templates; nothing reads it
    float m_maxOpacity = 1;
    float m_minOpacity = 0.1f;

    void Play();

    static void RegisterType();

protected:
    void Update() override;

private:
    Engine::WeakRef<Engine::Image> _image;
    int _times = 0;
    float _apha = 1;
    bool _isFinish = false;
};

}  // namespace Kiv
