#pragma once
// Project-wide rendering quality values.
namespace Engine {

struct QualitySettings {
    // Multisample count for anti-aliasing (0: off).
    static inline int antiAliasing = 0;
};

}  // namespace Engine
