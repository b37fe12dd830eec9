#pragma once
// The client's image graphic: the standard image's settings plus a nine-sliced sprite cut off at
// the fill amount (SlicedFilled), so a bar shortens without stretching its caps. The mesh is
// rebuilt only after a setter marked it dirty.
#include <array>
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

namespace Engine {
class Camera;
}

namespace Kiv {

class ImageEx : public Engine::Graphic, public Engine::ICanvasRaycastFilter {
public:
    enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3, SlicedFilled = 4 };
    enum class FillMethod {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4
    };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    std::string TypeName() const override { return "Kiv.ImageEx"; }

    // Template fields; Lua goes through the properties, which mark the mesh dirty.
    std::shared_ptr<Engine::Sprite> m_Sprite;
    std::shared_ptr<Engine::Sprite> m_OverrideSprite;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1;
    bool m_FillClockwise = true;
    int m_FillOrigin = 0;
    float m_AlphaHitTestMinimumThreshold = 0;
    std::shared_ptr<Engine::Material> m_Material;

    const std::shared_ptr<Engine::Sprite>& sprite() const { return m_Sprite; }
    void set_sprite(std::shared_ptr<Engine::Sprite> s);
    const std::shared_ptr<Engine::Sprite>& overrideSprite() const { return activeSprite(); }
    void set_overrideSprite(std::shared_ptr<Engine::Sprite> s);
    Type type() const { return m_Type; }
    void set_type(Type t);
    bool preserveAspect() const { return m_PreserveAspect; }
    void set_preserveAspect(bool v);
    bool fillCenter() const { return m_FillCenter; }
    void set_fillCenter(bool v);
    FillMethod fillMethod() const { return m_FillMethod; }
    void set_fillMethod(FillMethod m);
    float fillAmount() const { return m_FillAmount; }
    void set_fillAmount(float v);
    bool fillClockwise() const { return m_FillClockwise; }
    void set_fillClockwise(bool v);
    int fillOrigin() const { return m_FillOrigin; }
    void set_fillOrigin(int v);
    float alphaHitTestMinimumThreshold() const { return m_AlphaHitTestMinimumThreshold; }
    void set_alphaHitTestMinimumThreshold(float v) { m_AlphaHitTestMinimumThreshold = v; }
    std::shared_ptr<Engine::Material> material() const;
    void set_material(std::shared_ptr<Engine::Material> m);

    std::shared_ptr<Engine::Texture2D> mainTexture() const;
    bool hasBorder() const;
    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    static std::shared_ptr<Engine::Material> defaultETC1GraphicMaterial();

    float minWidth() const { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const { return -1; }
    float minHeight() const { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const { return -1; }
    int layoutPriority() const { return 0; }
    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}

    // The rect sized to the sprite's pixels in canvas units.
    void SetNativeSize();
    // Alpha test against the sprite's texture; the screen point is seen through the canvas camera.
    bool IsRaycastLocationValid(const Engine::Vector2& screenPoint) const override;
    bool IsRaycastLocationValid(const Engine::Vector2& screenPoint,
                                const Engine::Camera* eventCamera) const;
    void OnBeforeSerialize() {}
    // Brings a loaded template's fill amount and origin back into range.
    void OnAfterDeserialize();

    void SetAllDirty() { _dirty = true; }
    void SetVerticesDirty() { _dirty = true; }
    bool IsDirty() const { return _dirty; }
    // Builds the mesh when it is marked dirty; the canvas calls this late in the frame.
    void Rebuild();
    const Engine::VertexHelper& mesh() const { return _mesh; }
    // The sliced grid lines after the fill cut of the last sliced-filled build.
    const std::array<Engine::Vector2, 4>& s_VertScratchPost() const { return _vertScratchPost; }

    void OnRectTransformDimensionsChange() { SetVerticesDirty(); }
    static void RegisterType();

protected:
    void OnEnable() override;
    void LateUpdate() override { Rebuild(); }

private:
    const std::shared_ptr<Engine::Sprite>& activeSprite() const {
        return m_OverrideSprite ? m_OverrideSprite : m_Sprite;
    }
    Engine::Rect PixelAdjustedRect() const;
    Engine::Vector4 DrawingDimensions(bool shouldPreserveAspect) const;
    Engine::Vector4 AdjustedBorders(Engine::Vector4 border, const Engine::Rect& r) const;
    void OnPopulateMesh(Engine::VertexHelper& vh);
    void GenerateSimpleSprite(Engine::VertexHelper& vh, bool preserveAspect);
    void GenerateSlicedSprite(Engine::VertexHelper& vh);
    void GenerateTiledSprite(Engine::VertexHelper& vh);
    void GenerateFilledSprite(Engine::VertexHelper& vh);
    // Radial90/180/360 over the drawing rect v with the sprite's UVs uv.
    void GenerateRadialFill(Engine::VertexHelper& vh, const Engine::Vector4& v,
                            const Engine::Vector4& uv);
    void GenerateSlicedFilledSprite(Engine::VertexHelper& vh);
    Engine::Vector2 MapCoordinate(Engine::Vector2 local, const Engine::Rect& rect) const;

    bool _dirty = true;
    Engine::VertexHelper _mesh;
    std::array<Engine::Vector2, 4> _vertScratchPost{};
};

}  // namespace Kiv
