#pragma once
// The building-area overlay: the page of every cell's mask painted into a small texture laid
// over the building area's quad (page / 64 in red and green, coverage in alpha), mirrored in
// both axes. Its masks are the complement of the grid's: a bit for each empty position.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "world/grid/PostTipsMapData.h"

namespace Kiv {

class PostTipsArea : public Engine::Behaviour {
public:
    static constexpr const char* kPostAreaShader = "B3/PostArea";
    static constexpr const char* kScaleTexPath = "Assets/Common/Textures/home/PostArea.png";
    static constexpr int32_t kAtlasPages = 64;

    bool isDebugWidget = false;
    bool isDebugNull = false;
    int32_t maxWidget = 511;
    std::array<int32_t, 512> uvIndexs{};

    virtual void SetUvWidgetIndex(int32_t widget, int32_t index);
    virtual EdgeNullState GetEdgeNullState(int32_t x, int32_t y);
    virtual void UpdateWidget();
    virtual bool CheckRenderArea(int32_t x, int32_t y);
    virtual void UpdateDataToMesh();
    virtual std::shared_ptr<PostTipsMapData> MapData() { return _mapData; }
    virtual void InitPostMapData();

    void InitByBuildingArea(Engine::GameObject* area);
    void SetStartPosition(const Engine::Vector3& pos) { _startPos = pos; }
    int32_t GetWidget(int32_t x, int32_t y) const;
    int32_t GetEdgeUvIndex(int32_t x, int32_t y) const;
    void SetColor(float r, float g, float b);
    void SetMaterialRenderQueue(int32_t queue);
    void RunAnimator(const std::string& path);
    void EnableAnimator(bool enable);
    void Destroy();

    const std::shared_ptr<Engine::Texture2D>& mainTex() const { return _mainTex; }
    int32_t widgetCallBackIndex() const { return _widgetCallBackIndex; }

protected:
    // The listener: the cell's own mask into widgets (cells outside widgets are not ours).
    Util::VoidDelegateXArgs MakeListener();
    void StoreWidget(int32_t x, int32_t y);

    Engine::Vector3 _startPos;
    std::shared_ptr<PostTipsMapData> _mapData;
    std::shared_ptr<Engine::Texture2D> _mainTex;
    std::vector<uint32_t> _mainPixel;  // [texture width + 1, texture height + 1], x major
    int32_t _mainPixelHeight = 0;
    int32_t _mainPixelWidth = 0;
    Engine::Color _wc{0, 0, 0, 1};
    std::vector<int32_t> widgets;  // [grid width, grid height], x major
    int32_t _widgetsWidth = 0;
    int32_t _widgetsHeight = 0;
    int32_t _widgetCallBackIndex = -1;
    EdgeNullState _edgeNullState;
};

}  // namespace Kiv
