#pragma once
// A video: its length and frame size (nothing decodes frames here).
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class VideoClip : public Object {
public:
    static const AssetType& StaticType() { return AssetTypes::VideoClip(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    double length = 0;  // seconds
    int width = 0;
    int height = 0;
    double frameRate = 30;
};

}  // namespace Engine
