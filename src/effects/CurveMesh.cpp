/*
 * Samples a raised cubic curve into a line renderer. Start finds or adds the renderer and
 * InitSettings gives it its fixed look; LateUpdate then reads both end transforms, derives height
 * and end width from their distance, and rewrites all points. With the renderer or either end
 * missing, a frame leaves the line as it was.
 */
#include "effects/CurveMesh.h"

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"

namespace Kiv {

using Engine::Mathf;
using Engine::Vector3;

// The static local runs the registration once, however often this is called.
void CurveMesh::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<CurveMesh, Engine::Behaviour>("Kiv.CurveMesh")
            .Field("startPos", &CurveMesh::startPos)
            .Field("endPos", &CurveMesh::endPos)
            .Field("startControl", &CurveMesh::startControl)
            .Field("endControl", &CurveMesh::endControl)
            .Field("maxHeight", &CurveMesh::maxHeight)
            .Field("maxWidth", &CurveMesh::maxWidth)
            .Field("limitHeightByDistance", &CurveMesh::limitHeightByDistance)
            .Field("limitWidthByDistance", &CurveMesh::limitWidthByDistance)
            .Field("resolution", &CurveMesh::resolution);
        return true;
    }();
    (void)done;
}

void CurveMesh::Start() {
    auto line = GetComponent<Engine::LineRenderer>();
    if (!line && gameObject()) line = gameObject()->AddComponent<Engine::LineRenderer>();
    _lineRender = line;
    InitSettings();
    _bezier = Bezier();
    _pointList.clear();
}

void CurveMesh::InitSettings() {
    // A quarter turn about x makes the local z axis vertical, the axis that TransformZ alignment
    // below orients the ribbon by.
    transform()->set_eulerAngles({90, 0, 0});
    Engine::LineRenderer* line = _lineRender.get();
    if (!line) return;
    // A material already on the renderer is kept; only a bare renderer gets a new one built from
    // the named shader.
    if (!line->sharedMaterial()) {
        if (auto shader = ResourceManager::FindShader(kShaderName)) {
            auto m = std::make_shared<Engine::Material>();
            m->shader = shader;
            line->set_sharedMaterial(m);
        } else {
            Debugger::LogError("该模型缺少材质球，请自行添加");
        }
    }
    line->widthCurve = Engine::AnimationCurve({Engine::Keyframe(0, 0.3f), Engine::Keyframe(1, 1)});
    line->widthMultiplier = maxWidth;
    line->alignment = Engine::LineAlignment::TransformZ;
    line->useWorldSpace = true;
    line->shadowCastingMode = Engine::ShadowCastingMode::Off;
    line->receiveShadows = false;
}

// The limits hold the distances for zero and full height. With limits 1 and 10 and maxHeight 10, a
// distance of 5.5 lies halfway and gives 5.
float CurveMesh::LimitHeightByDistance(const Vector3& start, const Vector3& end) const {
    const float d = Vector3::Distance(start, end);
    return Mathf::Lerp(0, maxHeight,
                       Mathf::InverseLerp(limitHeightByDistance.x, limitHeightByDistance.y, d));
}

float CurveMesh::LimitEndWidthByDistance(const Vector3& start, const Vector3& end) {
    const float d = Vector3::Distance(start, end);
    Engine::LineRenderer* line = _lineRender.get();
    if (!line) return maxWidth;
    // The multiplier is set before startWidth is read, so the blend below starts from the
    // renderer's state for this frame. With limits 0 and 1, a distance of 0.5 gives the mean of
    // startWidth and maxWidth.
    line->widthMultiplier = d < 0.1f ? 0 : maxWidth;
    return Mathf::Lerp(line->startWidth(), maxWidth,
                       Mathf::InverseLerp(limitWidthByDistance.x, limitWidthByDistance.y, d));
}

void CurveMesh::LateUpdate() {
    Engine::LineRenderer* line = _lineRender.get();
    Engine::Transform* s = startPos.get();
    Engine::Transform* e = endPos.get();
    if (!line || !s || !e) return;
    const Vector3 start = s->position();
    const Vector3 end = e->position();
    const float h = LimitHeightByDistance(start, end);
    // Both control points are lifted by the full h, but the curve peaks lower: for ends at z 0 and
    // 10, the default controls and h 10, they lie at z 2 and 8, and the middle of the curve
    // reaches y 7.5.
    const Vector3 c1 = Vector3::Lerp(start, end, startControl) + Vector3(0, h, 0);
    const Vector3 c2 = Vector3::Lerp(start, end, endControl) + Vector3(0, h, 0);
    line->endWidth = LimitEndWidthByDistance(start, end);
    _bezier.SetBezier(start, c1, c2, end);
    // At least one segment avoids a division by zero in the sampling. n segments need n + 1
    // points, so 50 gives 51, and the last sample falls exactly on the end.
    const int n = resolution < 1 ? 1 : resolution;
    _pointList.resize(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        _pointList[static_cast<size_t>(i)] =
            _bezier.GetPointAtTime(static_cast<float>(i) / static_cast<float>(n));
    // The count goes first so that the renderer has room for every point handed over next.
    line->set_positionCount(n + 1);
    line->SetPositions(_pointList);
}

}  // namespace Kiv
