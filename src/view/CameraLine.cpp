/*
 * Measures the main camera's view in Update and draws it in OnPostRender, with linePoints as the
 * link between the two. Update casts one ray through each corner of the view. Awake must have
 * built the line material before the first draw, and Start finds the camera once, so without a
 * main camera at that time the points stay at zero.
 */
#include "view/CameraLine.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/GL.h"

namespace Kiv {

const char* const CameraLine::kLineShaderSource =
    "Shader \"Lines/Colored Blended\" {SubShader { Pass {   BindChannels { Bind \"Color\",color "
    "}   Blend SrcAlpha OneMinusSrcAlpha   ZWrite Off Cull Off Fog { Mode Off }} } }";

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<CameraLine, Engine::Behaviour>("Kiv.CameraLine")
        .Field("lineColor", &CameraLine::lineColor);
    return true;
}();

// The name between the first pair of quotes of a shader source.
std::string ShaderName(const std::string& source) {
    // A missing quote carries npos through to the end and gives an empty name. For the source
    // above the result is Lines/Colored Blended.
    size_t a = source.find('"');
    size_t b = a == std::string::npos ? a : source.find('"', a + 1);
    return b == std::string::npos ? std::string() : source.substr(a + 1, b - a - 1);
}
}  // namespace

void CameraLine::Awake() {
    auto shader = std::make_shared<Engine::Shader>(ShaderName(kLineShaderSource));
    lineMaterial = std::make_shared<Engine::Material>();
    lineMaterial->set_name(shader->name());
    lineMaterial->shaderName = shader->name();
    lineMaterial->shader = shader;
}

void CameraLine::Start() {
    waterMask = Engine::LayerMask::GetMask({"Water"});
    if (Engine::Camera* main = Engine::Camera::main()) {
        mTarCamera = Engine::WeakRef<Engine::Camera>(main);
        mCameraTan = Engine::WeakRef<Engine::Transform>(main->transform());
    }
}

void CameraLine::Update() {
    Engine::Camera* camera = mTarCamera.get();
    Engine::Transform* t = mCameraTan.get();
    if (!camera || !t) return;
    const float d = kCornerDistance;
    // Half the view's height at distance d, from half the vertical angle. At 60 degrees this is
    // tan(30) * 20, about 11.55, and an aspect of 2 makes the half width about 23.1.
    float h = std::tan(camera->fieldOfView * 0.5f * Engine::Mathf::Deg2Rad) * d;
    float w = h * camera->aspect();
    Engine::Vector3 p = t->position(), r = t->right(), u = t->up(), v = t->forward();
    // The order is top left, top right, bottom left, bottom right. The drawing and the width and
    // height getters index by it.
    std::array<Engine::Vector3, 4> corners = {p - r * w + u * h + v * d, p + r * w + u * h + v * d,
                                              p - r * w - u * h + v * d, p + r * w - u * h + v * d};
    float range = camera->farClipPlane - camera->nearClipPlane;
    for (size_t i = 0; i < corners.size(); ++i) {
        Engine::RaycastHit hit;
        Engine::Vector3 dir = corners[i] - p;
        // Only the water layer counts, so objects above the water do not catch the ray. On a miss
        // the corner keeps its x and z and gets height 0.
        if (Engine::Physics::Raycast(p, dir, hit, range, waterMask))
            linePoints[i] = hit.point;
        else
            linePoints[i] = {corners[i].x, 0, corners[i].z};
    }
}

void CameraLine::OnPostRender() {
    using Engine::GL;
    using Engine::Vector3;
    const auto& q = linePoints;
    const Vector3 dz(0, 0, kLineWidth), dx(kLineWidth, 0, 0);
    GL::PushMatrix();
    GL::SetPass(lineMaterial);
    GL::Begin(GL::QUADS);
    GL::Color(lineColor);
    auto quad = [](const Vector3& a, const Vector3& b, const Vector3& widen) {
        GL::Vertex(a);
        GL::Vertex(b);
        GL::Vertex(b + widen);
        GL::Vertex(a + widen);
    };
    // Each edge is a flat strip 0.8 wide, widened along z or x. The signs turn the strips inward
    // when the view's top lies towards +z and its right towards +x, so the outline does not grow
    // beyond the points.
    quad(q[0], q[1], dz * -1.f);
    quad(q[1], q[3], dx * -1.f);
    quad(q[2], q[3], dz);
    quad(q[2], q[0], dx);
    GL::End();
    GL::PopMatrix();
}

}  // namespace Kiv
