#pragma once
// Names of the 32 object layers: the built-in ones ("Default" 0, "TransparentFX" 1, "Ignore
// Raycast" 2, "Water" 4, "UI" 5) and those the content names.
#include <initializer_list>
#include <string>

namespace Engine {

class LayerMask {
public:
    // -1 for a name no layer has.
    static int NameToLayer(const std::string& name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers (unknown names add nothing).
    static int GetMask(std::initializer_list<std::string> names);
    // Names a content layer (8..31); other indexes are ignored.
    static void SetLayerName(int layer, const std::string& name);
};

}  // namespace Engine
