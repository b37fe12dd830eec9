#pragma once
// Clips an effect's material to the rectangle of the enclosing UI mask ("_ClipRect" in world
// units, "_UseClipRect" on), and clips again whenever the scroll view above it scrolls. A mesh
// renderer's shared material is edited in place, so every user of it is clipped the same way.
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Kiv {

class UIEffectMask : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIEffectMask"; }

    Engine::WeakRef<Engine::RectTransform> _rectTransform;
    std::shared_ptr<Engine::Material> mt;

    // Sets the clip from the mask's world corners.
    void ApplyClip();

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::WeakRef<Engine::ScrollRect> _scroll;
    int _listener = 0;
};

}  // namespace Kiv
