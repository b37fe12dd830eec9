#pragma once
// A sound: its length and format, and the encoded bytes when the bundle carries them.
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"

namespace Engine {

class AudioClip : public Object {
public:
    static const AssetType& StaticType() { return AssetTypes::AudioClip(); }
    std::string TypeName() const override { return StaticType().FullName(); }

    float length = 0;  // seconds
    int frequency = 44100;
    int channels = 2;
    std::string data;
};

}  // namespace Engine
