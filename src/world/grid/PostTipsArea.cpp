/*
 * Turns grid masks into texels of a texture laid over a building area. InitByBuildingArea comes
 * first: it takes the grid, registers a listener and copies the area's texture. UpdateDataToMesh
 * then makes the grid recompute, which calls the listener for each recomputed cell and so refills
 * widgets, and repaints the texture from widgets and uvIndexs. Destroy gives the listener slot
 * back.
 */
#include "world/grid/PostTipsArea.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/render/Renderer.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Red sits in the top byte and alpha in the lowest, so a cast to uint8_t reads alpha and a shift
// by 8 reads blue.
uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

}  // namespace

void PostTipsArea::SetUvWidgetIndex(int32_t widget, int32_t index) {
    if (widget < 0 || widget >= static_cast<int32_t>(uvIndexs.size()))
        throw std::out_of_range("SetUvWidgetIndex: mask " + std::to_string(widget) +
                                " outside 0..511");
    uvIndexs[size_t(widget)] = index;
}

EdgeNullState PostTipsArea::GetEdgeNullState(int32_t x, int32_t y) {
    // The complement of the grid's mask: a bit for each empty position.
    const int32_t grid = _mapData ? _mapData->GetEdgeNullState(x, y).widget : maxWidget;
    // Subtracting from the full mask flips its bits: with 511, a grid mask of 495 gives 16.
    // Without a grid the result is 0, which paints nothing.
    _edgeNullState.widget = maxWidget - grid;
    return _edgeNullState;
}

void PostTipsArea::UpdateWidget() {
    if (_mapData) _mapData->UpdateWidget();
}

// True for an empty or locked cell, or one whose stored mask is full. A column at or past the
// grid's width reads as lockMap and passes too, but a negative column with a valid row makes
// GetMapData throw.
bool PostTipsArea::CheckRenderArea(int32_t x, int32_t y) {
    if (!_mapData) return true;
    const int32_t v = _mapData->GetMapData(x, y);
    return v == _mapData->initMap || v == _mapData->lockMap ||
           _mapData->GetWidget(x, y) == maxWidget;
}

// Relies on shared_from_this, so the overlay must already be owned by a shared_ptr; a constructor
// cannot call this.
Util::VoidDelegateXArgs PostTipsArea::MakeListener() {
    // Weak: the grid outlives the overlays that listen to it.
    std::weak_ptr<PostTipsArea> self = std::static_pointer_cast<PostTipsArea>(shared_from_this());
    return [self](const std::vector<Engine::Value>& args) {
        auto area = self.lock();
        int64_t x = 0, y = 0;
        if (!area || area->IsDestroyed() || args.size() < 2 || !args[0].TryInt(x) ||
            !args[1].TryInt(y))
            return;
        area->StoreWidget(static_cast<int32_t>(x), static_cast<int32_t>(y));
    };
}

void PostTipsArea::StoreWidget(int32_t x, int32_t y) {
    // widgets keeps the size the grid had when this listener registered; a grid resized since
    // may announce cells outside it.
    if (x < 0 || y < 0 || x >= _widgetsWidth || y >= _widgetsHeight) return;
    // The virtual call decides the mask's form, complement here and the grid's own in the derived
    // overlay. Columns are stored whole: with a height of 10, cell (2, 3) lands at 23.
    widgets[size_t(x) * size_t(_widgetsHeight) + size_t(y)] = GetEdgeNullState(x, y).widget;
}

void PostTipsArea::InitPostMapData() {
    _mapData = PostTipsMapData::Instance();
    _widgetsWidth = _mapData->width;
    _widgetsHeight = _mapData->height;
    // Masks start at 0, which is painted transparent; a cell gets its real mask only when the grid
    // announces it.
    widgets.assign(size_t(_widgetsWidth) * size_t(_widgetsHeight), 0);
    _widgetCallBackIndex = _mapData->AddWidgetCallBack(MakeListener()) - 1;
}

int32_t PostTipsArea::GetWidget(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= _widgetsWidth || y >= _widgetsHeight) return 0;
    return widgets[size_t(x) * size_t(_widgetsHeight) + size_t(y)];
}

// The range check protects uvIndexs from masks beyond its 512 entries. A cell outside the grid has
// mask 0 and so gets the page set for mask 0.
int32_t PostTipsArea::GetEdgeUvIndex(int32_t x, int32_t y) const {
    const int32_t w = GetWidget(x, y);
    return w >= 0 && w < 512 ? uvIndexs[size_t(w)] : 0;
}

void PostTipsArea::InitByBuildingArea(Engine::GameObject* area) {
    // Done before the texture checks, so the listener is registered even if the area turns out to
    // have no texture.
    InitPostMapData();
    auto renderer = area ? area->GetComponent<Engine::Renderer>() : nullptr;
    auto mat = renderer ? renderer->material() : nullptr;
    auto source = mat ? mat->mainTexture() : nullptr;
    if (!source) {
        Debugger::LogError("PostTipsArea.InitByBuildingArea - the building area has no {0}",
                           !renderer ? "renderer"
                           : !mat    ? "material"
                                     : "main texture");
        return;
    }
    renderer->set_enabled(true);
    mat->shader = ResourceManager::FindShader(kPostAreaShader);
    mat->shaderName = kPostAreaShader;

    const int32_t w = source->width(), h = source->height();
    _mainTex = std::make_shared<Engine::Texture2D>(w, h);
    _mainTex->set_name("PostTipsArea");
    _mainTex->mipmap = true;
    // Each texel carries one cell's page number, and blending neighbours would produce pages that
    // neither cell asked for.
    _mainTex->filterMode = Engine::FilterMode::Point;
    _mainTex->wrapMode = Engine::TextureWrapMode::Clamp;
    // The buffer is one larger than the texture each way, so its stride is h + 1; the extra row
    // and column stay 0.
    _mainPixelWidth = w + 1;
    _mainPixelHeight = h + 1;
    _mainPixel.assign(size_t(_mainPixelWidth) * size_t(_mainPixelHeight), 0);
    for (int32_t i = 0; i < w; ++i) {
        for (int32_t j = 0; j < h; ++j) {
            const uint8_t a = uint8_t(source->GetPixel(i, j));
            const uint32_t c = Rgba(a, 0, 0, a);
            _mainTex->SetPixel(i, j, c);
            // Keeps the original coverage, because UpdateDataToMesh overwrites the texture's alpha
            // and a cell once painted transparent could not get it back otherwise.
            _mainPixel[size_t(i) * size_t(_mainPixelHeight) + size_t(j)] = c;
        }
    }
    _mainTex->Apply();
    mat->set_mainTexture(_mainTex);

    if (ResourceManager* resources = ResourceManager::Instance())
        mat->textures["_ScaleTex"] = std::dynamic_pointer_cast<Engine::Texture2D>(
            resources->SpawnRawResources(kScaleTexPath, Engine::Texture2D::StaticType()));
    mat->floats["_Tile_U"] = 8;
    mat->floats["_Tile_V"] = 8;
}

void PostTipsArea::UpdateDataToMesh() {
    // Must precede the painting: the listeners it triggers bring widgets up to date.
    UpdateWidget();
    if (!_mainTex || !_mapData) {
        Debugger::LogError("PostTipsArea.UpdateDataToMesh - InitByBuildingArea has not run");
        return;
    }
    const int32_t texW = _mainTex->width(), texH = _mainTex->height();
    for (int32_t col = 0; col < _mapData->width; ++col) {
        for (int32_t row = 0; row < _mapData->height; ++row) {
            // Mirrors both axes: in a texture 16 wide, column 0 is painted at 15 and column 15 at
            // 0.
            const int32_t px = texW - 1 - col, py = texH - 1 - row;
            const int32_t widget = GetWidget(col, row);
            // Page 32 gives 0.5 and is stored as 128; page 64 gives 255, and anything higher is
            // clamped to that.
            const uint8_t rg = ToByte(static_cast<float>(GetEdgeUvIndex(col, row)) /
                                      static_cast<float>(kAtlasPages));
            const uint8_t blue = uint8_t(_mainTex->GetPixel(px, py) >> 8);
            uint8_t a = 0;
            // Mask 0 keeps alpha at 0. The bounds matter when the grid is larger than the texture,
            // where px or py turns negative.
            if (widget != 0 && px >= 0 && py >= 0 && px < _mainPixelWidth && py < _mainPixelHeight)
                a = uint8_t(_mainPixel[size_t(px) * size_t(_mainPixelHeight) + size_t(py)]);
            _mainTex->SetPixel(px, py, Rgba(rg, rg, blue, a));
        }
    }
    _mainTex->Apply();
}

void PostTipsArea::SetColor(float r, float g, float b) {
    auto renderer = GetComponent<Engine::Renderer>();
    if (auto m = renderer ? renderer->material() : nullptr) m->colors["_Color"] = {r, g, b, 1};
}

void PostTipsArea::SetMaterialRenderQueue(int32_t queue) {
    auto renderer = GetComponent<Engine::Renderer>();
    if (auto m = renderer ? renderer->material() : nullptr) m->renderQueue = queue;
}

// Reuses the object's animator or adds one. An asset of another type casts to null, which leaves
// the animator without a controller.
void PostTipsArea::RunAnimator(const std::string& path) {
    auto animator = GetComponent<Engine::Animator>();
    if (!animator) animator = gameObject()->AddComponent<Engine::Animator>();
    if (ResourceManager* resources = ResourceManager::Instance())
        animator->set_runtimeAnimatorController(
            std::dynamic_pointer_cast<Engine::RuntimeAnimatorController>(
                resources->SpawnRawResources(path,
                                             Engine::AssetTypes::RuntimeAnimatorController())));
}

void PostTipsArea::EnableAnimator(bool enable) {
    if (auto animator = GetComponent<Engine::Animator>()) animator->set_enabled(enable);
}

void PostTipsArea::Destroy() {
    if (_mapData) _mapData->RemoveWidgetCallBack(_widgetCallBackIndex);
    // With -1 a second Destroy does nothing, since the grid ignores negative slots.
    _widgetCallBackIndex = -1;
}

}  // namespace Kiv
