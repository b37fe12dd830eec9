#pragma once
// The cell overlay: one textured quad per visible cell of its grid, the atlas page chosen by the
// cell's mask through a 512-entry page table that Lua fills, and an alpha fade on the battle
// clock.
#include <array>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "util/Util.h"
#include "world/grid/PostTipsBase.h"

namespace Kiv {

class ScenePostTips : public PostTipsBase {
public:
    static constexpr int32_t kAtlasPages = 64;

    Util::VoidDelegateXArgs animateFinishedCallBack;
    int32_t maxWidget = 511;
    std::array<int32_t, 512> uvIndexs{};

    bool MaxWidgetRender() const { return _maxWidgetRender; }
    void set_MaxWidgetRender(bool on) { _maxWidgetRender = on; }

    virtual void SetUvWidgetIndex(int32_t widget, int32_t index);
    virtual void UpdateWidget() {}
    virtual void SetAnimateData(float alphaMax, float alphaMin, float duration);
    virtual void UpdateMeshData();
    virtual void ShowPostTips(bool state, bool hasAnimate);
    // True when the cell is not drawn.
    virtual bool CheckRenderArea(int32_t x, int32_t y);
    virtual bool CheckRenderArea(int32_t cellValue);
    // The corners of the cell's page.
    virtual void GetUvPoints(int32_t x, int32_t y, Corners& points);

    void UpdateDataToMesh() override;
    void InitPostTipsData(Engine::GameObject* parent, float posX, float posZ) override;

    void SetAnimateDuration(float duration) { _duration = duration; }
    void RunAnimator(const std::string& path);
    void EnableAnimator(bool enable);
    bool BottomState() const { return _bottomState; }
    int32_t GetEdgeUvIndex(int32_t x, int32_t y);
    bool CheckMapDataNull(int32_t w, int32_t h, int32_t widthOffset, int32_t heightOffset);
    float alpha() const { return _color.a; }

protected:
    void Update() override;
    void OnDestroy() override;
    void SetAlpha(float alpha);
    // The page of a mask; 0 (the last page) for a mask outside the table.
    int32_t PageOf(int32_t widget) const {
        return widget >= 0 && widget < 512 ? uvIndexs[size_t(widget)] : 0;
    }

    float _nowDuration = 0;
    bool _isHasAnimate = false;
    bool _bottomState = true;
    float _alphaMax = 1;
    float _alphaMin = 0;
    float _fromAlpha = 0;
    float _toAlpha = 0;
    float _duration = 1;
    Engine::Color _color{1, 1, 1, 1};
    Corners _corners{};

private:
    bool _maxWidgetRender = false;
};

}  // namespace Kiv
