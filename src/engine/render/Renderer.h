#pragma once
// What draws an object: its materials, one per sub-mesh. sharedMaterials are the assets as
// loaded; materials() gives the renderer its own copies on first use (changing them changes
// this renderer only), as the engine does.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector4.h"

namespace Engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.Renderer"; }

    std::vector<std::shared_ptr<Material>> sharedMaterials;
    int sortingOrder = 0;
    bool receiveShadows = true;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    // Box in the object's own space, for a renderer whose mesh gives none.
    Bounds bounds;
    // The world box of what it draws: its mesh's vertices (else `bounds`) through the object's
    // transform, so the box follows the object.
    Bounds worldBounds() const;
    // Where its baked light sits in the light map: scale (x, y) and offset (z, w).
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};

    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
    }
    void set_sharedMaterial(std::shared_ptr<Material> m);

    // This renderer's own copies of its materials (made once, then kept).
    const std::vector<std::shared_ptr<Material>>& materials();
    std::shared_ptr<Material> material();

    static std::shared_ptr<Material> CopyOf(const Material& m);

    // Seen by some camera at the last visibility pass (see VisibilityPass); a renderer that is
    // switched off counts as unseen.
    bool isVisible() const { return _visible; }

protected:
    // Kinds that override these call them too: they enter and leave the visibility pass.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VisibilityPass;
    std::vector<const Material*> _own;  // the copies this renderer made
    bool _visible = false;
    int _passSlot = -1;  // its entry in the visibility pass's list
};

}  // namespace Engine
