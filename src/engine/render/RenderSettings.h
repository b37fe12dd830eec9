#pragma once
// The scene's render settings that shaders read globally.
namespace Engine {

class RenderSettings {
public:
    static inline bool fog = false;
};

}  // namespace Engine
