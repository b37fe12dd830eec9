/*
 * Builds the overlay's mesh from its grid and fades it in and out through the alpha of the
 * material's _Color. A rebuild goes through UpdateDataToMesh: the grid recomputes its masks,
 * UpdateMeshData turns them into quads, and the buffers go to the mesh filter. A fade is started
 * by ShowPostTips, which enables the component, and is carried on by Update, which disables it
 * again at the end. Both halves share _color, whose alpha is the present state of the fade.
 */
#include "world/grid/ScenePostTips.h"

#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "world/FightTime.h"

namespace Kiv {

void ScenePostTips::SetUvWidgetIndex(int32_t widget, int32_t index) {
    if (widget < 0 || widget >= static_cast<int32_t>(uvIndexs.size()))
        throw std::out_of_range("SetUvWidgetIndex: mask " + std::to_string(widget) +
                                " outside 0..511");
    uvIndexs[size_t(widget)] = index;
}

// Drops to alphaMin at once, so a following animated show begins at the start of its fade, while a
// following hide is already at its end.
void ScenePostTips::SetAnimateData(float alphaMax, float alphaMin, float duration) {
    _alphaMax = alphaMax;
    _alphaMin = alphaMin;
    _duration = duration;
    SetAlpha(alphaMin);
}

bool ScenePostTips::CheckRenderArea(int32_t cellValue) {
    auto grid = MapData();
    return grid && (cellValue == grid->lockMap || cellValue == grid->initMap);
}

// Inside the size, free and locked cells are skipped. With MaxWidgetRender off, cells whose mask
// equals this overlay's own maxWidget are skipped too; with 511 those are the cells taken together
// with all eight neighbours, so only the rim of an area is drawn.
bool ScenePostTips::CheckRenderArea(int32_t x, int32_t y) {
    auto grid = MapData();
    if (CheckRenderArea(grid->GetMapData(x, y))) return true;
    return !MaxWidgetRender() && grid->GetWidget(x, y) == maxWidget;
}

void ScenePostTips::GetUvPoints(int32_t x, int32_t y, Corners& points) {
    SetUvPoints(points, PageOf(MapData()->GetWidget(x, y)), kAtlasPages);
}

void ScenePostTips::UpdateMeshData() {
    _vertices.clear();
    _uvs.clear();
    _triangles.clear();
    auto grid = MapData();
    if (!grid) return;
    // Runs on over the drawn cells only, because skipped cells add no vertices.
    int32_t index = 0;
    for (int32_t x = 0; x < grid->width; ++x) {
        for (int32_t y = 0; y < grid->height; ++y) {
            if (CheckRenderArea(x, y)) continue;
            AddQuad(_vertices, float(x), float(y), 1);
            GetUvPoints(x, y, _corners);
            SetUVs(_uvs, _corners);
            SetTrangles(_triangles, index);
        }
    }
}

void ScenePostTips::UpdateDataToMesh() {
    // Must come before UpdateMeshData, which picks each page from the masks and would otherwise
    // draw the old ones.
    if (auto grid = MapData()) grid->UpdateWidget();
    UpdateMeshData();
    SetMeshData(bottomMeshFilter.get(), _vertices, _uvs, _triangles);
}

void ScenePostTips::InitPostTipsData(Engine::GameObject* parent, float posX, float posZ) {
    PostTipsBase::InitPostTipsData(parent, posX, posZ);
    if (auto m = GetMaterial()) {
        auto it = m->colors.find("_Color");
        if (it != m->colors.end())
            _color = Engine::Color(it->second[0], it->second[1], it->second[2], it->second[3]);
    }
    // The material's own alpha becomes the upper end of the fade, replacing a maximum set earlier
    // by SetAnimateData.
    _alphaMax = _color.a;
}

void ScenePostTips::SetAlpha(float alpha) {
    // Kept in _color even without a material, because ShowPostTips reads the alpha back to resume
    // a fade.
    _color.a = alpha;
    if (auto m = GetMaterial()) m->colors["_Color"] = {_color.r, _color.g, _color.b, _color.a};
}

void ScenePostTips::ShowPostTips(bool state, bool hasAnimate) {
    _bottomState = state;
    if (hasAnimate) {
        if (Alive(bottomObj)) bottomObj->SetActive(true);
        _fromAlpha = state ? _alphaMin : _alphaMax;
        _toAlpha = state ? _alphaMax : _alphaMin;
        // Resume from the present alpha; with no alpha range there is nothing left to fade.
        const float range = _toAlpha - _fromAlpha;
        // Example: with alphas 0.2 to 1, a duration of 2 and a present alpha of 0.6, showing gives
        // 2 * (0.4 / 0.8) = 1, so half the time is left. Hiding from there gives 2 * (-0.4 / -0.8)
        // = 1 as well.
        _nowDuration = range != 0 ? _duration * ((_color.a - _fromAlpha) / range) : _duration;
    } else {
        if (state) SetAlpha(_alphaMax);
        if (Alive(bottomObj)) bottomObj->SetActive(state);
    }
    _isHasAnimate = hasAnimate;
    set_enabled(hasAnimate);
}

void ScenePostTips::Update() {
    if (!_isHasAnimate) {
        set_enabled(false);
        return;
    }
    _nowDuration += FightTime::deltaTime();
    // The test for a duration of zero or less also keeps the division below from dividing by zero.
    if (_nowDuration > _duration || _duration <= 0) {
        SetAlpha(_toAlpha);
        _isHasAnimate = false;
        // Settles the end state without animation: after a hide this deactivates the object, and
        // in both cases it disables the component.
        ShowPostTips(_bottomState, false);
        // Called through a copy, so the callback may replace or clear animateFinishedCallBack
        // while it runs. It is not cleared here and fires again after the next fade.
        if (auto callback = animateFinishedCallBack) callback({});
        return;
    }
    SetAlpha(_fromAlpha + (_nowDuration / _duration) * (_toAlpha - _fromAlpha));
}

void ScenePostTips::OnDestroy() {
    animateFinishedCallBack = nullptr;
    if (_mapData) _mapData->ClearWidgetCallBack();
}

void ScenePostTips::RunAnimator(const std::string& path) {
    auto animator = GetComponent<Engine::Animator>();
    if (!animator) animator = gameObject()->AddComponent<Engine::Animator>();
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) return;
    // An asset of another type becomes null in the cast, and that null is what the animator is
    // given.
    animator->set_runtimeAnimatorController(
        std::dynamic_pointer_cast<Engine::RuntimeAnimatorController>(
            resources->SpawnRawResources(path, Engine::AssetTypes::RuntimeAnimatorController())));
}

void ScenePostTips::EnableAnimator(bool enable) {
    if (auto animator = GetComponent<Engine::Animator>()) animator->set_enabled(enable);
}

int32_t ScenePostTips::GetEdgeUvIndex(int32_t x, int32_t y) {
    auto grid = MapData();
    // Without a grid this answers the page of mask 0.
    return PageOf(grid ? grid->GetWidget(x, y) : 0);
}

bool ScenePostTips::CheckMapDataNull(int32_t w, int32_t h, int32_t widthOffset,
                                     int32_t heightOffset) {
    auto grid = MapData();
    return grid && grid->CheckMapDataNull(w, h, widthOffset, heightOffset);
}

}  // namespace Kiv
