#pragma once
// Keeps a marker at the right end of a horizontally filled bar.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Kiv {

class FollowProcess : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.FollowProcess"; }

    Engine::WeakRef<Engine::RectTransform> trans;
    Engine::WeakRef<Engine::Image> image;
    float width = 0;
    float height = 0;
    Engine::WeakRef<Engine::RectTransform> target;

    static void RegisterType();

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace Kiv
