#pragma once
// The rich-text graphic: shows the markup of KivRichTextParser with colours, gradients,
// underlines, links and inline assets. This part holds the settings, the parse and the layout:
// the parsed text is cut into lines (wrap, word break, line breaks, truncation), glyph quads,
// underline runs, link rectangles and asset places are laid out per line, and the lines are
// aligned in the rectangle. The drawing turns the lines into the mesh, the inline assets are
// loaded after every parse and shown as children one frame after each mesh build, and clicks on
// link rectangles go to onLinkClick.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Value.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"
#include "ui/KivRichTextParser.h"
#include "util/Util.h"

namespace Kiv {

class KivRichText : public Engine::Graphic,
                    public Engine::IPointerClickHandler,
                    public Engine::IPointerDownHandler,
                    public Engine::IPointerUpHandler,
                    public Engine::IBeginDragHandler,
                    public Engine::IEndDragHandler {
public:
    std::string TypeName() const override { return "Kiv.KivRichText"; }

    enum class CharType { Normal = 0, UnderWire = 1, DeleteWire = 2 };
    enum class WireType { UnderLine = 0, DeleteLine = 1 };
    enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
    enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
    enum class TextAnchor {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
    };

    // 8 bits per channel, as vertex colours are stored.
    struct Color32 {
        uint8_t r = 0, g = 0, b = 0, a = 255;
        bool operator==(const Color32&) const = default;
    };
    using Color = Engine::Color;
    struct Rect {
        float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        float width() const { return xMax - xMin; }
        float height() const { return yMax - yMin; }
        bool Contains(const Engine::Vector2& p) const {
            return p.x >= xMin && p.x < xMax && p.y >= yMin && p.y < yMax;
        }
        bool operator==(const Rect&) const = default;
    };

    struct Vertex {
        Engine::Vector3 position;
        Color32 color;
        Engine::Vector2 uv0;
    };
    // One quad: top-left, top-right, bottom-right, bottom-left.
    struct CharData {
        CharType cType = CharType::Normal;
        std::array<Vertex, 4> vertices;
    };
    struct WireData {
        WireType wireType = WireType::UnderLine;
        float beginX = 0;
        float endX = 0;
        Color32 uColor{0, 0, 255, 255};
    };
    struct LinkData {
        Rect rect;
        std::string arg;
    };
    struct AssetData {
        std::string assetPath;
        int aType = 0;
        std::shared_ptr<Engine::Object> obj;
        float x = 0, y = 0, width = 0, height = 0;
    };
    class LineData {
    public:
        explicit LineData(KivRichText* owner) : _owner(owner) {}

        float x = 0, y = 0, z = 0;
        float width = 0;
        float height = 0;
        float charMaxHeight = 0;
        float charMinY = 0;
        float charMaxY = 0;
        std::vector<CharData> charDatas;
        std::vector<AssetData> assetDatas;
        std::vector<LinkData> linkDatas;

        KivRichText* owner() const { return _owner; }
        // Grows the line to the glyph's extent and adds its quad (line breaks add none).
        void AddCharData(char32_t cstr, const Engine::CharacterInfo& ci, float charBeginX,
                         float charEndX, const Color& topColor, const Color& bottomColor);
        void AddCharData(char32_t cstr, const Engine::CharacterInfo& ci, float charBeginX,
                         float charEndX, Color32 topColor, Color32 bottomColor);
        // Adds an underline (or strike-through) run; refused when it begins after its end.
        bool AddWireData(const WireData& wire);
        // Moves the line's quads, assets and links to their place once x and y are known.
        void OnFinish();

    private:
        KivRichText* _owner;
    };

    KivRichText();
    ~KivRichText() override;
    // Name and template fields in the type registry (done once, before the first text).
    static void RegisterType();

    // Settings. Setting a value that differs re-parses and/or lays out as each one needs.
    const std::string& text() const { return m_Text; }
    void set_text(const std::string& value);
    int fontSize() const { return m_FontSize; }
    void set_fontSize(int value);
    const std::shared_ptr<Engine::Font>& font() const { return m_Font; }
    void set_font(std::shared_ptr<Engine::Font> value);
    float lineHeght() const { return m_LineHeght; }
    void set_lineHeght(float value);
    float lineSpacing() const { return m_LineSpacing; }
    void set_lineSpacing(float value);
    float offCharX() const { return m_OffCharX; }
    void set_offCharX(float value);
    int maxChars() const { return m_MaxChars; }
    void set_maxChars(int value);
    bool showMore() const { return m_ShowMore; }
    void set_showMore(bool value);
    bool isCustomWidthToNewLine() const { return m_IsCustomWidthToNewLine; }
    void set_isCustomWidthToNewLine(bool value);
    float customWidthToNewLine() const { return m_CustomWidthToNewLine; }
    void set_customWidthToNewLine(float value);
    bool isNeedOutLine() const { return m_IsNeedOutLine; }
    void set_isNeedOutLine(bool value);
    Color32 outLineColor() const { return m_OutLineColor; }
    void set_outLineColor(Color32 value);
    // The same as a float colour (templates and Lua).
    Color outLineColorF() const { return ToColor(m_OutLineColor); }
    void set_outLineColorF(const Color& value) { set_outLineColor(ToColor32(value)); }
    // Read and written as a float colour, kept with 8 bits per channel.
    Color color() const;
    void set_color(const Color& value);
    Color32 color32() const { return m_TColor; }
    bool isAutoAdaptiveHeight() const { return m_IsAutoAdaptiveHeight; }
    void set_isAutoAdaptiveHeight(bool value);
    HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode value);
    TextAnchor alignment() const { return m_Alignment; }
    void set_alignment(TextAnchor value);
    bool WordBreak() const { return m_WordBreak; }
    void set_WordBreak(bool value);

    // The rectangle the text is laid out in (size and pivot in its own local space): its
    // RectTransform's when the object has one. A size change lays out again.
    void SetRectSize(float width, float height);
    void SetPivot(float px, float py);
    float rectWidth() const { return _rectWidth; }
    float rectHeight() const { return _rectHeight; }
    Engine::Vector2 pivot() const { return _pivot; }
    void OnRectTransformDimensionsChange();

    // Layout element answers.
    float preferredWidth() const override { return m_PreferredWidth; }
    float preferredHeight() const override { return m_PreferredHeight; }
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }
    float flexibleWidth() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}

    // From the next layout on, the text takes pointer events only while it has a link.
    void CheckLinkDataExist(bool check);
    bool raycastTarget() const { return Graphic::raycastTarget; }
    void set_raycastTarget(bool value) { Graphic::raycastTarget = value; }

    // ---- drawing, inline assets and links ----------------------------------------------------
    // The link callback: one argument, the clicked link's argument text.
    Util::VoidDelegateXArgs onLinkClick;

    // Builds the mesh from the lines: per quad four vertices (top-left, top-right,
    // bottom-right, bottom-left) and two triangles; with the outline on, four offset copies in
    // the outline colour come first under every glyph.
    void OnPopulateMesh(Engine::VertexHelper& vh);
    // The mesh of the last rebuild (late in the frame after a layout).
    const Engine::VertexHelper& mesh() const { return _mesh; }
    // The graphic's own material (set on the template); the texture falls back to it.
    std::shared_ptr<Engine::Material> m_Material;
    std::shared_ptr<Engine::Texture2D> mainTexture() const;

    // Loads every asset the parse listed into assetDataDict (run after every parse).
    void PreLoadAsset();
    // A sprite (raw asset) or an instance of an object template; null is logged.
    std::shared_ptr<Engine::Object> LoadAsset(const std::string& assetPath,
                                              const Engine::AssetType& assetType);
    // Destroys the animated-emote templates at once and empties assetDataDict.
    void _ClearAssetDataDict();
    // Destroys (end of frame) the asset children shown under the text.
    void ClearAssetGo();
    bool isPopulateMeshDone() const { return m_IsPopulateMeshDone; }
    bool isDrag() const { return m_IsDrag; }

    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void OnPointerDown(Engine::PointerEventData&) override {}
    void OnPointerUp(Engine::PointerEventData&) override {}
    void OnBeginDrag(Engine::PointerEventData&) override { m_IsDrag = true; }
    void OnEndDrag(Engine::PointerEventData&) override { m_IsDrag = false; }

    KivRichTextParser& txtParser();
    // Input preparation (the cut at maxChars) and the parse.
    void ParseText();
    // The layout.
    void UpdateLines();

    // Results for the drawing step.
    const std::vector<std::unique_ptr<LineData>>& lines() const { return m_Lines; }
    const std::u32string& parsedText() const { return m_ParsedText; }
    const KivRichTextParser::Mask& strMask() const { return m_StrMask; }
    const KivRichTextParser::Params& paramDict() const { return m_ParamDict; }
    const KivRichTextParser::PreloadAssets& preLoadAssetDic() const { return m_PreLoadAssetDic; }
    // Loaded assets by path; the asset loader fills it, the layout reads it.
    std::map<std::string, AssetData>& assetDataDict() { return m_AssetDataDict; }
    // Set by every layout; the graphic is rebuilt late in the frame and clears it.
    bool isDirty() const { return _isDirty; }
    void ClearDirty() { _isDirty = false; }

    // Asset path formats shared by every rich text.
    static std::string& emotePngPathFormat() { return KivRichTextParser::emotePngPathFormat; }
    static std::string& animEmotePrefabPathFormat() {
        return KivRichTextParser::animEmotePrefabPathFormat;
    }
    static std::string& cIconPngPathFormat() { return KivRichTextParser::cIconPngPathFormat; }

    // Pivot and anchors of asset children.
    static constexpr Engine::Vector2 pivotOfAssets{0.5f, 0.5f};
    static constexpr Engine::Vector2 anchorParam{0.0f, 1.0f};

    static Color32 ToColor32(const Color& c);
    static Color ToColor(const Color32& c);

    // The font-texture-rebuilt notice: glyph coordinates changed, lay out again next frame.
    void FontTextureRebuilt(Engine::Font& changedFont);
    bool isFontTextureDirty() const { return m_IsFontTextureDirty; }

protected:
    // Keeps the template's pointer-event setting for CheckLinkDataExist.
    void Awake() override;
    // At start: the built-in font when none is set, the parse and the first layout.
    void Start() override;
    // Shows the asset children of the last mesh build; lays out again after a rebuild of the
    // font's texture.
    void Update() override;
    // Rebuilds the mesh when the layout changed.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void StopFontNotice();
    void ReadRect();
    void ShowAssetChildren();
    bool LookAheadBreaks(size_t from, float run, float wrapWidth) const;
    std::optional<AssetData> AssetAt(int code, const std::string* param) const;

    std::string m_Text;
    int m_FontSize = 28;
    std::shared_ptr<Engine::Font> m_Font;
    float m_LineHeght = 0;
    float m_LineSpacing = 0;
    float m_OffCharX = 0;
    int m_MaxChars = 1000;
    bool m_ShowMore = false;
    bool m_IsCustomWidthToNewLine = false;
    float m_CustomWidthToNewLine = 100;
    bool m_IsNeedOutLine = false;
    Color32 m_OutLineColor{0, 0, 0, 255};
    Color32 m_TColor{0, 0, 0, 255};
    bool m_IsAutoAdaptiveHeight = false;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_WordBreak = true;

    std::unique_ptr<KivRichTextParser> m_TxtParser;
    std::vector<std::unique_ptr<LineData>> m_Lines;
    std::map<std::string, AssetData> m_AssetDataDict;
    float m_PreferredHeight = 0;
    float m_PreferredWidth = 0;
    KivRichTextParser::Mask m_StrMask;
    KivRichTextParser::Params m_ParamDict;
    KivRichTextParser::PreloadAssets m_PreLoadAssetDic;
    std::u32string m_ParsedText;

    bool m_IsFontTextureDirty = false;
    bool m_IsPopulateMeshDone = false;
    bool m_IsDrag = false;
    bool m_checkLinkData = false;
    bool m_tempRaycastTarget = true;
    bool _isDirty = false;
    Engine::VertexHelper _mesh;

    float _rectWidth = 100;
    float _rectHeight = 100;
    Engine::Vector2 _pivot{0.5f, 0.5f};
    int _fontListener = 0;
};

}  // namespace Kiv
