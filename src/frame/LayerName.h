/*
 * Gives layer names as compile-time strings, with no logic or state.
 */
#pragma once

namespace Kiv {

// Engine layer names the content relies on.
class LayerName {
public:
    // Each constant is also listed by hand in BindLocatorAndSettings, so a new one needs a row
    // there before Lua can see it.
    static constexpr const char* kDefault = "Default";
    static constexpr const char* kUI = "UI";
    // This name and "wall" begin in lower case, unlike the others; case matters wherever the
    // strings are compared exactly.
    static constexpr const char* kGround = "ground";
    static constexpr const char* kWall = "wall";
    static constexpr const char* kRTHero = "RTHero";
    static constexpr const char* kUnlockAreas = "UnlockAreas";
    static constexpr const char* kSkillPresentation = "SkillPresentation";
    static constexpr const char* kPlayer = "Player";
    static constexpr const char* kBroken = "Broken";
    static constexpr const char* kLight = "Light";
    static constexpr const char* kMovie = "Movie";
    static constexpr const char* kParticleEffect = "ParticleEffect";
    static constexpr const char* kGlobalProjectorLayer = "GlobalProjectorLayer";
    static constexpr const char* kStaticObject = "StaticObject";
    static constexpr const char* kDynamicObject = "DynamicObject";
    static constexpr const char* kUnProjector = "UnProjector";
};

}  // namespace Kiv
