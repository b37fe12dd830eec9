#pragma once
// Flips the image of its object through a list of sprites, one every DelayTime seconds of the
// engine's frame time; the first sprite shows one delay after the start.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"

namespace Kiv {

class UIPlayFrame : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIPlayFrame"; }

    float DelayTime = 0.5f;
    std::vector<std::shared_ptr<Engine::Sprite>> Sprits;
    bool Loop = true;
    bool IsAutoPlay = false;
    Engine::WeakRef<Engine::Image> _image;
    bool _isFinish = true;
    float _time = 0;
    int _curIndex = 0;

    // Resumes from where the flipbook stands (nothing without an image).
    void Play();

    static void RegisterType();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
