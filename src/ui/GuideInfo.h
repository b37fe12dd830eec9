#pragma once
// Marks a scene object that tutorial steps point at by name; such objects carry the tag "guide".
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace Engine {
class GameObject;
}

namespace Kiv {

class GuideInfo : public Engine::Behaviour {
public:
    static constexpr const char* kTag = "guide";

    std::string TypeName() const override { return "Kiv.GuideInfo"; }

    std::string GuideName = "guidename";
    const std::string& GetGuideName() const { return GuideName; }

    // The first active object tagged "guide" whose GuideInfo has that name, or null.
    static std::shared_ptr<Engine::GameObject> GetGuideGameObject(const std::string& name);

    static void RegisterType();
};

}  // namespace Kiv
