#pragma once
// Draws, after its camera renders, the outline of the main camera's view where it meets the
// water (the plane y = 0 where no water is hit).
#include <array>
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace Kiv {

class CameraLine : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.CameraLine"; }

    static const char* const kLineShaderSource;
    static constexpr float kCornerDistance = 20;
    static constexpr float kLineWidth = 0.8f;

    Engine::Color lineColor = Engine::Color::white();

    // Half the outline's x extent and half its z extent.
    float GetCameraWidth() const { return (linePoints[1].x - linePoints[0].x) * 0.5f; }
    float GetCameraHeight() const { return (linePoints[0].z - linePoints[2].z) * 0.5f; }
    const std::array<Engine::Vector3, 4>& points() const { return linePoints; }
    const std::shared_ptr<Engine::Material>& material() const { return lineMaterial; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPostRender() override;

private:
    Engine::WeakRef<Engine::Camera> mTarCamera;
    Engine::WeakRef<Engine::Transform> mCameraTan;
    std::array<Engine::Vector3, 4> linePoints{};
    std::shared_ptr<Engine::Material> lineMaterial;
    int waterMask = 0;
};

}  // namespace Kiv
