/*
 * Turns tagged text into a mesh of glyph and underline quads, child objects for inline images and
 * emotes, and clickable link areas. A new text passes through stages: ParseText records the tags
 * and loads their assets, UpdateLines places the items into m_Lines, LateUpdate builds the mesh
 * from those lines, and the next Update creates the asset children. The order matters, because the
 * layout finds only assets that are already loaded and reads tag masks and parameters by position
 * in the parsed text. A layout just marks the mesh dirty, so several changes in one frame cost one
 * mesh build.
 */
#include "ui/KivRichText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontUtf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui/KivAssetIdentify.h"
#include "ui/UIResources.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {

using P = KivRichTextParser;

bool IsSpaceOrTab(char32_t c) {
    return c == U' ' || c == U'\t';
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The caller must make sure that two characters exist at `at`. A first character that is no hex
// digit gives 0, while a bad second one leaves the value of the first, so "1G" reads as 1.
int HexPair(const std::string& s, size_t at) {
    int v = 0;
    auto r = std::from_chars(s.data() + at, s.data() + at + 2, v, 16);
    return r.ec == std::errc() ? v : 0;
}

// RRGGBBAA at `at`; alpha scaled by the text's own alpha.
KivRichText::Color HexColor(const std::string& s, size_t at, float alphaFactor) {
    // With a text alpha of 128 the factor is 0.502, so a tag alpha of FF ends at 0.502 and one of
    // 80 at about 0.252.
    return Engine::Color{float(HexPair(s, at)) / 255.0f, float(HexPair(s, at + 2)) / 255.0f,
                         float(HexPair(s, at + 4)) / 255.0f,
                         Clamp01(alphaFactor * float(HexPair(s, at + 6)) / 255.0f)};
}

// True only when the whole string is a number: "12" passes, "12a" and "" fail. `out` may be
// written even on failure, so use it only after a true result.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The two glyphs a line under or through text is made of: '_' supplies its thickness and the full
// block a solid patch of the atlas to fill it with.
constexpr std::u32string_view kWireChars = U"▇_";

}  // namespace

// ---- records --------------------------------------------------------------------------------

void KivRichText::LineData::AddCharData(char32_t cstr, const Engine::CharacterInfo& ci,
                                        float charBeginX, float charEndX, const Color& topColor,
                                        const Color& bottomColor) {
    AddCharData(cstr, ci, charBeginX, charEndX, ToColor32(topColor), ToColor32(bottomColor));
}

// Heights are gathered over the whole line: glyphs spanning 0 to 20 and -5 to 12 give a
// charMaxHeight of 25, and height grows to at least that. Positions stay relative to the line's
// left edge and baseline until OnFinish moves them. The corners run top left, top right, bottom
// right, bottom left, the order the triangles in OnPopulateMesh rely on.
void KivRichText::LineData::AddCharData(char32_t cstr, const Engine::CharacterInfo& ci,
                                        float charBeginX, float charEndX, Color32 top,
                                        Color32 bottom) {
    charMinY = std::min(charMinY, float(ci.minY));
    charMaxY = std::max(charMaxY, float(ci.maxY));
    charMaxHeight = std::max(charMaxHeight, charMaxY - charMinY);
    height = std::max(height, charMaxHeight);
    // A line break still counts for the height above, which gives an empty line its room, but it
    // has no quad to draw.
    if (cstr == U'\n') return;
    CharData cd;
    cd.cType = CharType::Normal;
    cd.vertices[0] = Vertex{{charBeginX, float(ci.maxY), z}, top, ci.uvTopLeft};
    cd.vertices[1] = Vertex{{charEndX, float(ci.maxY), z}, top, ci.uvTopRight};
    cd.vertices[2] = Vertex{{charEndX, float(ci.minY), z}, bottom, ci.uvBottomRight};
    cd.vertices[3] = Vertex{{charBeginX, float(ci.minY), z}, bottom, ci.uvBottomLeft};
    charDatas.push_back(cd);
}

// Returns false, adding nothing, when the piece would end before it begins; splitUnderline uses
// the result to choose where the next piece starts. A piece of zero length is accepted.
bool KivRichText::LineData::AddWireData(const WireData& wire) {
    if (wire.beginX > wire.endX) return false;
    Engine::CharacterInfo bar, block;
    if (Engine::Font* font = _owner->m_Font.get()) {
        // Requested at the start of the layout; asked again in case a rebuild dropped them.
        font->RequestCharactersInTexture(kWireChars, _owner->m_FontSize);
        font->GetCharacterInfo(U'_', bar, _owner->m_FontSize);
        font->GetCharacterInfo(U'▇', block, _owner->m_FontSize);
    }
    float h = float(bar.maxY - bar.minY);
    // The middle of the full block: a solid patch of the atlas, away from its anti-aliased edge.
    float u0 = block.uvBottomLeft.x, u1 = block.uvBottomRight.x;
    float v0 = block.uvBottomLeft.y, v1 = block.uvTopLeft.y;
    // A quarter is cut from each side of the block: texture coordinates 0.2 to 0.6 shrink to 0.3
    // to 0.5.
    float du = (u1 - u0) * 0.25f, dv = (v1 - v0) * 0.25f;
    CharData cd;
    cd.cType = wire.wireType == WireType::UnderLine ? CharType::UnderWire : CharType::DeleteWire;
    cd.vertices[0] = Vertex{{wire.beginX, h, z}, wire.uColor, {u0 + du, v1 - dv}};
    cd.vertices[1] = Vertex{{wire.endX, h, z}, wire.uColor, {u1 - du, v1 - dv}};
    cd.vertices[2] = Vertex{{wire.endX, 0.0f, z}, wire.uColor, {u1 - du, v0 + dv}};
    cd.vertices[3] = Vertex{{wire.beginX, 0.0f, z}, wire.uColor, {u0 + du, v0 + dv}};
    charDatas.push_back(cd);
    return true;
}

// Moves the line's contents from line offsets into the text's local space. It needs x, y and the
// final height, and it adds to the stored values, so it must run exactly once per layout, after
// the last item was placed.
void KivRichText::LineData::OnFinish() {
    float bottom = y - height;
    for (CharData& cd : charDatas) {
        // The descent lifts the baseline so that the lowest glyph rests on the bottom of the line:
        // with y 0, height 30 and charMinY -5 the bottom is -30 and the baseline -25. An underline
        // sits on the bottom itself, and a strike-through half the glyph height above it.
        float d = bottom + std::fabs(charMinY);
        if (cd.cType == CharType::UnderWire)
            d = bottom;
        else if (cd.cType == CharType::DeleteWire)
            d = bottom + charMaxHeight * 0.5f;
        for (Vertex& v : cd.vertices) {
            v.position.x += x;
            v.position.y += d;
        }
    }
    for (AssetData& a : assetDatas) {
        // Until here a.x was the asset's left edge within the line; now it becomes the centre. An
        // asset 40 wide at 10 in a line starting at -100 ends up at -70.
        a.x = x + a.x + a.width * 0.5f;
        a.y = bottom + a.height * 0.5f;
    }
    for (LinkData& l : linkDatas) {
        // The link area becomes comparable with the local point of a click. Its height follows the
        // glyphs, not the line, so a tall image in the same line does not enlarge it.
        l.rect.xMin += x;
        l.rect.xMax += x;
        l.rect.yMin = bottom;
        l.rect.yMax = bottom + charMaxHeight;
    }
}

// ---- component ------------------------------------------------------------------------------

namespace {
// Registered when the library is linked in, so templates can set the fields by name.
const bool g_registered = (KivRichText::RegisterType(), true);
}  // namespace

KivRichText::KivRichText() = default;

// The font listener captures `this`, so it has to be gone before the object is, even when
// OnDestroy did not run.
KivRichText::~KivRichText() {
    StopFontNotice();
}

// Runs during static initialisation and may be called again, which the flag makes harmless.
// m_TColor is registered as a property rather than a field because it is stored as bytes, while
// color() and set_color work with floats.
void KivRichText::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    KivAssetIdentify::RegisterType();
    Engine::TypeRegistry::Get()
        .Register<KivRichText, Engine::Graphic>("Kiv.KivRichText")
        .Field("m_Text", &KivRichText::m_Text)
        .Field("m_FontSize", &KivRichText::m_FontSize)
        .Field("m_Font", &KivRichText::m_Font)
        .Field("m_LineHeght", &KivRichText::m_LineHeght)
        .Field("m_LineSpacing", &KivRichText::m_LineSpacing)
        .Field("m_OffCharX", &KivRichText::m_OffCharX)
        .Field("m_MaxChars", &KivRichText::m_MaxChars)
        .Field("m_ShowMore", &KivRichText::m_ShowMore)
        .Field("m_IsCustomWidthToNewLine", &KivRichText::m_IsCustomWidthToNewLine)
        .Field("m_CustomWidthToNewLine", &KivRichText::m_CustomWidthToNewLine)
        .Field("m_IsNeedOutLine", &KivRichText::m_IsNeedOutLine)
        .Property("m_OutLineColor", &KivRichText::outLineColorF, &KivRichText::set_outLineColorF)
        .Property("m_TColor", &KivRichText::color, &KivRichText::set_color)
        .Field("m_IsAutoAdaptiveHeight", &KivRichText::m_IsAutoAdaptiveHeight)
        .Field("m_HorizontalOverflow", &KivRichText::m_HorizontalOverflow)
        .Field("m_VerticalOverflow", &KivRichText::m_VerticalOverflow)
        .Field("m_Alignment", &KivRichText::m_Alignment)
        .Field("m_WordBreak", &KivRichText::m_WordBreak)
        .Field("m_Material", &KivRichText::m_Material)
        .Message("OnRectTransformDimensionsChange", &KivRichText::OnRectTransformDimensionsChange);
}

void KivRichText::Awake() {
    // Keeps the configured value, since UpdateLines may overwrite raycastTarget when the text has
    // no links and needs the original to turn it back on.
    m_tempRaycastTarget = Graphic::raycastTarget;
}

// Fields a template set directly caused no layout, so the first parse and layout happen here. The
// old listener is removed before the new one is added, so a second call leaves just one.
void KivRichText::Start() {
    if (!m_Font) m_Font = Engine::Font::GetBuiltin();
    StopFontNotice();
    _fontListener = Engine::Font::AddTextureRebuiltListener(
        [this](Engine::Font& changed) { FontTextureRebuilt(changed); });
    ParseText();
    UpdateLines();
}

// The flags are cleared before the work: a font rebuild reported during UpdateLines sets its flag
// again and so gets another layout in the next Update.
void KivRichText::Update() {
    if (m_IsPopulateMeshDone) {
        m_IsPopulateMeshDone = false;
        ShowAssetChildren();
    }
    if (m_IsFontTextureDirty) {
        m_IsFontTextureDirty = false;
        UpdateLines();
    }
}

void KivRichText::LateUpdate() {
    if (!_isDirty) return;
    _isDirty = false;
    OnPopulateMesh(_mesh);
}

// Children and lines go before the loaded assets they were made from, and the base class comes
// last. Dropping the callback also releases whatever it captured.
void KivRichText::OnDestroy() {
    StopFontNotice();
    ClearAssetGo();
    m_Lines.clear();
    _ClearAssetDataDict();
    onLinkClick = nullptr;
    Graphic::OnDestroy();
}

// An id of 0 means that no listener is set, so this can be called any number of times.
void KivRichText::StopFontNotice() {
    if (_fontListener) Engine::Font::RemoveTextureRebuiltListener(_fontListener);
    _fontListener = 0;
}

void KivRichText::FontTextureRebuilt(Engine::Font& changedFont) {
    // A flag instead of a layout, because UpdateLines itself requests glyphs: starting another one
    // from inside such a request could clear m_Lines while it is being filled.
    if (m_Font && m_Font.get() == &changedFont) m_IsFontTextureDirty = true;
}

// Values are clamped and rounded, so 0.5 becomes 128 and 1.3 becomes 255. A byte turned into a
// float by ToColor comes back unchanged.
KivRichText::Color32 KivRichText::ToColor32(const Color& c) {
    auto ch = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); };
    return Color32{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

KivRichText::Color KivRichText::ToColor(const Color32& c) {
    return Engine::Color{float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f,
                         float(c.a) / 255.0f};
}

void KivRichText::set_text(const std::string& value) {
    if (m_Text == value) return;
    m_Text = value;
    // Parsing comes first because UpdateLines reads the parsed text, the tag masks and the loaded
    // assets. The same pair of calls is needed in any setter that changes what the parser is
    // given.
    ParseText();
    UpdateLines();
}

void KivRichText::set_fontSize(int value) {
    // Sizes of 1, 0 and below are all stored as 1, so a size set here is at least 1.
    if (value < 2) value = 1;
    if (m_FontSize == value) return;
    m_FontSize = value;
    UpdateLines();
}

void KivRichText::set_font(std::shared_ptr<Engine::Font> value) {
    if (m_Font == value) return;
    m_Font = std::move(value);
    UpdateLines();
}

void KivRichText::set_lineHeght(float value) {
    if (m_LineHeght == value) return;
    m_LineHeght = value;
    UpdateLines();
}

void KivRichText::set_lineSpacing(float value) {
    if (m_LineSpacing == value) return;
    m_LineSpacing = value;
    UpdateLines();
}

void KivRichText::set_offCharX(float value) {
    if (m_OffCharX == value) return;
    m_OffCharX = value;
    UpdateLines();
}

void KivRichText::set_maxChars(int value) {
    // A limit of 0 cuts the text away completely, leaving just "..." when m_ShowMore is set.
    if (value < 0) value = 0;
    if (m_MaxChars == value) return;
    m_MaxChars = value;
    ParseText();
    UpdateLines();
}

void KivRichText::set_showMore(bool value) {
    if (m_ShowMore == value) return;
    m_ShowMore = value;
    ParseText();
    UpdateLines();
}

void KivRichText::set_isCustomWidthToNewLine(bool value) {
    if (m_IsCustomWidthToNewLine == value) return;
    m_IsCustomWidthToNewLine = value;
    UpdateLines();
}

void KivRichText::set_customWidthToNewLine(float value) {
    if (m_CustomWidthToNewLine == value) return;
    m_CustomWidthToNewLine = value;
    UpdateLines();
}

void KivRichText::set_isNeedOutLine(bool value) {
    if (m_IsNeedOutLine == value) return;
    m_IsNeedOutLine = value;
    UpdateLines();
}

void KivRichText::set_outLineColor(Color32 value) {
    if (m_OutLineColor == value) return;
    m_OutLineColor = value;
    // Without an outline the colour is not drawn, and switching the outline on later starts a
    // layout of its own.
    if (m_IsNeedOutLine) UpdateLines();
}

KivRichText::Color KivRichText::color() const {
    return ToColor(m_TColor);
}

void KivRichText::set_color(const Color& value) {
    // Compared after conversion to bytes, so a change too small to move any channel by one step
    // costs no parse or layout.
    Color32 c = ToColor32(value);
    if (m_TColor == c) return;
    m_TColor = c;
    ParseText();
    UpdateLines();
}

void KivRichText::set_isAutoAdaptiveHeight(bool value) {
    if (m_IsAutoAdaptiveHeight == value) return;
    m_IsAutoAdaptiveHeight = value;
    UpdateLines();
}

void KivRichText::set_horizontalOverflow(HorizontalWrapMode value) {
    if (m_HorizontalOverflow == value) return;
    m_HorizontalOverflow = value;
    UpdateLines();
}

void KivRichText::set_verticalOverflow(VerticalWrapMode value) {
    if (m_VerticalOverflow == value) return;
    m_VerticalOverflow = value;
    UpdateLines();
}

void KivRichText::set_alignment(TextAnchor value) {
    if (m_Alignment == value) return;
    m_Alignment = value;
    UpdateLines();
}

void KivRichText::set_WordBreak(bool value) {
    if (m_WordBreak == value) return;
    m_WordBreak = value;
    UpdateLines();
}

void KivRichText::SetRectSize(float width, float height) {
    if (auto* rt = Engine::RectTransform::Of(gameObject())) {
        // Both sides in one change: the text hears it and lays out once, with both.
        const Engine::Rect parent = rt->parentRect();
        // sizeDelta is the size beyond what the anchors span: for a width of 300 in a parent 800
        // wide with anchors 0 and 0.5, it is 300 - 400 = -100.
        const Engine::Vector2 span = rt->anchorMax() - rt->anchorMin();
        rt->set_sizeDelta({width - parent.width * span.x, height - parent.height * span.y});
        // A text that did not hear it (not active) lays out here.
        const Engine::Rect now = rt->rect();
        if (_rectWidth == now.width && _rectHeight == now.height) return;
        _rectWidth = now.width;
        _rectHeight = now.height;
        OnRectTransformDimensionsChange();
        return;
    }
    // Without a RectTransform the size lives in these two fields alone; ReadRect then leaves them
    // as they are.
    if (_rectWidth == width && _rectHeight == height) return;
    _rectWidth = width;
    _rectHeight = height;
    OnRectTransformDimensionsChange();
}

void KivRichText::SetPivot(float px, float py) {
    if (auto* rt = Engine::RectTransform::Of(gameObject())) rt->set_pivot({px, py});
    // _pivot is the value of the last layout. If setting the transform's pivot already caused one,
    // ReadRect has updated it and no second layout is needed.
    if (_pivot == Engine::Vector2(px, py)) return;
    _pivot = {px, py};
    UpdateLines();
}

void KivRichText::ReadRect() {
    if (auto* rt = Engine::RectTransform::Of(gameObject())) {
        Engine::Rect r = rt->rect();
        _rectWidth = r.width;
        _rectHeight = r.height;
        _pivot = rt->pivot();
    }
}

void KivRichText::OnRectTransformDimensionsChange() {
    UpdateLines();
}

void KivRichText::CheckLinkDataExist(bool check) {
    // Takes effect with the next layout, where UpdateLines decides on raycastTarget.
    m_checkLinkData = check;
}

KivRichTextParser& KivRichText::txtParser() {
    if (!m_TxtParser) m_TxtParser = std::make_unique<KivRichTextParser>();
    return *m_TxtParser;
}

void KivRichText::ParseText() {
    // The masks and loaded assets of the previous text stay in place here. That is harmless to the
    // layout, which reads them by character and finds no characters.
    if (m_Text.empty()) {
        m_ParsedText.clear();
        return;
    }
    std::u32string input = Engine::Utf8ToUtf32(m_Text);
    // The count is in code points, so a Chinese character is one although it takes three bytes in
    // UTF-8. The dots come on top of the limit: with 5, "abcdefgh" becomes "abcde...", eight
    // characters.
    if (input.size() > size_t(m_MaxChars)) {
        // Counts the raw text, tags included; the cut may go through a tag.
        input.resize(size_t(m_MaxChars));
        if (m_ShowMore) input += U"...";
    }
    // The mask and the parameters use positions in the returned string, so the three belong
    // together and must be replaced together.
    m_ParsedText = txtParser().Parse(input, m_StrMask, m_ParamDict, m_PreLoadAssetDic);
    PreLoadAsset();
}

// Finds the loaded asset a tag stands for. The path built here must equal the key under which
// PreLoadAsset stored it. No parameter, a bad emote number or an asset that failed to load gives
// nullopt, and UpdateLines then shows the tag as characters. The result is a copy, so the same
// emote can stand at several positions, but obj is shared.
std::optional<KivRichText::AssetData> KivRichText::AssetAt(int code,
                                                           const std::string* param) const {
    if (!param) return std::nullopt;
    std::string path;
    int kind = code;
    if (code == P::RICHTEXT_CICON_BASE) {
        path = P::FormatPath(P::cIconPngPathFormat, *param);
    } else if (code == P::RICHTEXT_RES_PATH_BASE) {
        path = *param;
    } else if (code == P::RICHTEXT_EMOTE_BASE) {
        int n = 0;
        if (!ParseInt(*param, n)) return std::nullopt;
        // Both ends of the range count as animated. The kind changes with it, because
        // ShowAssetChildren copies a prefab for an animated emote and creates an image for the
        // others.
        bool animated = n >= P::ANIM_EMOTE_IDX_BEGIN && n <= P::ANIM_EMOTE_IDX_END;
        kind = animated ? P::RICHTEXT_ANIM_EMOTE_BASE : P::RICHTEXT_EMOTE_BASE;
        path =
            P::FormatPath(animated ? P::animEmotePrefabPathFormat : P::emotePngPathFormat, *param);
    } else {
        return std::nullopt;
    }
    auto it = m_AssetDataDict.find(path);
    if (it == m_AssetDataDict.end()) return std::nullopt;
    AssetData a;
    a.assetPath = path;
    a.aType = kind;
    a.obj = it->second.obj;
    a.width = it->second.width;
    a.height = it->second.height;
    return a;
}

// Measures the word starting at `from`, with `run` already used on the line, and tells whether to
// break before it. It only looks ahead; nothing is placed or stored.
bool KivRichText::LookAheadBreaks(size_t from, float run, float wrapWidth) const {
    Engine::Font* font = m_Font.get();
    const std::u32string& text = m_ParsedText;
    const float off = m_OffCharX;
    float reach = run;
    bool skipping = false;
    // If the loop runs out of text, the last character counts as the stop, so a final word without
    // a space after it can still be moved to the next line.
    char32_t stop = text.empty() ? U'\n' : text.back();
    for (size_t i = from; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\n') {
            // The word ends at a line break: what follows is on another line anyway.
            stop = c;
            break;
        }
        // From '#' to the next ')' nothing is measured and a space does not end the word, so a
        // tag's own characters do not make the word wider. A line break still ends the search.
        if (c == U'#') skipping = true;
        if (skipping) {
            if (c != U')') continue;
            skipping = false;  // the closing bracket is measured
        }
        Engine::CharacterInfo ci;
        font->RequestCharacterInfo(c, ci, m_FontSize);
        reach += float(ci.advance) + off;
        if (IsSpaceOrTab(c)) {
            stop = c;
            break;
        }
        // With a width of 100, 70 used, no extra spacing and glyphs 10 wide, the fifth glyph
        // reaches 120, more than 110: the search ends and the result is true.
        if (reach - off > wrapWidth + float(ci.advance)) {
            stop = c;
            break;
        }
    }
    return reach - off > wrapWidth && !IsSpaceOrTab(stop);
}

// Lays out the parsed text from scratch into m_Lines. Items are placed from left to right first,
// since alignment needs the final line widths and the total height; a second pass then positions
// the lines. Without a usable font the text has no lines and a preferred size of 0.
void KivRichText::UpdateLines() {
    m_Lines.clear();
    m_PreferredWidth = 0;
    m_PreferredHeight = 0;
    Engine::Font* font = m_Font.get();
    if (!font || font->IsDestroyed()) return;

    ReadRect();
    const float W = _rectWidth, H = _rectHeight, px = _pivot.x, py = _pivot.y;
    // A custom width changes only where lines wrap; alignment below still uses the real width W.
    const float B = m_IsCustomWidthToNewLine ? m_CustomWidthToNewLine : W;
    const float off = m_OffCharX;
    const std::u32string& text = m_ParsedText;
    const size_t N = text.size();
    // Requested before the text's own glyphs, because quads copy atlas coordinates as they are
    // placed and an atlas rebuilt afterwards would leave those coordinates stale.
    font->RequestCharactersInTexture(kWireChars, m_FontSize);

    const Color textColor = ToColor(m_TColor);
    Color top = textColor, bottom = textColor;
    Color32 top32 = m_TColor, bottom32 = m_TColor;  // the vertex form of top and bottom
    auto setColours = [&](const Color& t, const Color& b) {
        top = t;
        bottom = b;
        top32 = ToColor32(t);
        bottom32 = ToColor32(b);
    };
    const float alphaFactor = float(m_TColor.a) / 255.0f;
    float total = 0;

    if (N >= 1) {
        auto newLine = [this]() {
            auto l = std::make_unique<LineData>(this);
            // The configured height is a minimum: glyphs and assets can raise it but not lower it.
            l->height = m_LineHeght;
            return l;
        };
        std::unique_ptr<LineData> line = newLine();
        // pen is the left edge of the next item, while run already includes the item being tested.
        // Both carry the character spacing after the last item, which is why right edges are taken
        // as pen - off.
        float y = 0, pen = 0, run = 0;
        std::optional<WireData> underline;
        std::optional<LinkData> link;
        bool isSpace = false;
        bool truncated = false;

        // Closes the open underline at pen and opens the next one in the current colour.
        auto splitUnderline = [&]() {
            underline->endX = pen - off;
            bool added = line->AddWireData(*underline);
            WireData next;
            // With a spacing of 2 and an underline opened at 50, a colour tag right behind it
            // would end the piece at 48. AddWireData refuses that, and the next piece must start
            // at 50, not 48.
            next.beginX = added ? pen - off : pen;
            next.uColor = top32;
            underline = next;
        };

        size_t k = 0;
        while (k < N) {
            const int m = k < m_StrMask.size() ? m_StrMask[k] : 0;
            // A mask holds the tag kind as a multiple of the base and the tag's length as the
            // remainder: 3 * base + 8 splits into 3 * base and 8.
            const int code = m / P::RICHTEXT_MULL_BASE * P::RICHTEXT_MULL_BASE;
            const int len = m % P::RICHTEXT_MULL_BASE;
            // Moves on by at least one character, so a tag of length 0 cannot stall the loop.
            size_t next = std::max(k + size_t(std::max(len, 0)), k + 1);
            const std::string* param = nullptr;
            if (m != 0) {
                auto pit = m_ParamDict.find(int(k));
                if (pit != m_ParamDict.end()) param = &pit->second;
            }

            if (code == P::RICHTEXT_COLOR_BASE) {
                if (param) {
                    // The size checks protect the fixed offsets HexPair reads. In the two-colour
                    // form the first eight digits colour the top of the glyphs and the next eight
                    // the bottom. If nothing matches, the colour stays, but the tag is still
                    // skipped.
                    if (len == P::FIXED_LEN_COLOR_MORPH_BLOCK && param->size() >= 16) {
                        setColours(HexColor(*param, 0, alphaFactor),
                                   HexColor(*param, 8, alphaFactor));
                    } else if (len == P::FIXED_LEN_COLOR_BLOCK && param->size() >= 8) {
                        Color c = HexColor(*param, 0, alphaFactor);
                        setColours(c, c);
                    }
                }
                // Has to follow the colour change, because the new piece of underline takes its
                // colour from top32.
                if (underline) splitUnderline();
                k = next;
                continue;
            }
            if (code == P::RICHTEXT_LINK_BASE) {
                LinkData l;
                l.arg = param ? *param : std::string();
                l.rect.xMin = pen;
                link = l;
                k = next;
                continue;
            }
            if (code == P::RICHTEXT_UNDER_LINE_BASE) {
                WireData w;
                w.beginX = pen;
                w.uColor = top32;
                underline = w;
                k = next;
                continue;
            }
            // An end tag without an open link does not match here; its first character is then
            // laid out like text. The end tags for colour and underline are skipped in either
            // case.
            if (code == P::RICHTEXT_LINK_END && link) {
                link->rect.xMax = pen - off;
                line->linkDatas.push_back(*link);
                link.reset();
                setColours(textColor, textColor);
                k = next;
                continue;
            }
            if (code == P::RICHTEXT_COLOR_END) {
                // Tags do not nest: an end tag returns to the text's own colour, not to that of a
                // surrounding tag.
                setColours(textColor, textColor);
                if (underline) splitUnderline();
                k = next;
                continue;
            }
            if (code == P::RICHTEXT_UNDER_END) {
                setColours(textColor, textColor);
                if (underline) {
                    underline->endX = pen - off;
                    line->AddWireData(*underline);
                    underline.reset();
                }
                k = next;
                continue;
            }

            // An item: a glyph, or an inline asset whose asset is loaded.
            const char32_t ch = text[k];
            Engine::CharacterInfo ci;
            font->RequestCharacterInfo(ch, ci, m_FontSize);
            std::optional<AssetData> asset;
            if (code == P::RICHTEXT_CICON_BASE || code == P::RICHTEXT_RES_PATH_BASE ||
                code == P::RICHTEXT_EMOTE_BASE)
                asset = AssetAt(code, param);
            else
                isSpace = IsSpaceOrTab(ch);
            // Without its asset a tag is read as ordinary characters.
            if (!asset) next = k + 1;
            // An asset takes its scaled width from PreLoadAsset, a glyph its advance from the
            // font.
            float a = asset ? asset->width : float(ci.advance);

            run += a + off;
            // The look-ahead measures the word after this item: after a space, or after an
            // asset that follows one (not the asset tag's own characters).
            // Word breaks are a kind of wrapping: none when the text overflows horizontally.
            bool breakHere = m_WordBreak && isSpace &&
                             m_HorizontalOverflow == HorizontalWrapMode::Wrap &&
                             LookAheadBreaks(next, run, B);
            const bool lineBreak = ch == U'\n';
            // An item that exactly reaches the width already wraps: at 100 wide, with glyphs of 10
            // and no spacing, the tenth glyph starts the next line. A line break wraps in overflow
            // mode too.
            bool wrapHere =
                (m_HorizontalOverflow == HorizontalWrapMode::Wrap && run - off >= B) || lineBreak;
            bool itemTakesNoRoom = false;

            if (breakHere || wrapHere) {
                // Takes off the current item and the spacing on both sides of it. With glyphs of
                // 10 and a spacing of 2, run is 120 at the tenth glyph, and 120 - 10 - 2 - 2 = 106
                // is nine glyphs with eight gaps.
                line->width = std::max(run - a - off - off, 0.0f);
                if (underline) {
                    underline->endX = pen - off;
                    line->AddWireData(*underline);
                    WireData w;
                    w.beginX = 0;
                    w.uColor = underline->uColor;
                    underline = w;
                }
                // A link that wraps gets one area on each line, with the same argument, so
                // clicking either part reports the same link.
                if (link) {
                    link->rect.xMax = pen - off;
                    line->linkDatas.push_back(*link);
                    LinkData l;
                    l.arg = link->arg;
                    l.rect.xMin = 0;
                    link = l;
                }
                float lineBottom = y + line->height;
                // A line that does not fit completely is dropped together with everything after
                // it: in a height of 50, with lines of 30 and a spacing of 4, the second would end
                // at 64 and is left out.
                if (m_VerticalOverflow == VerticalWrapMode::Truncate && lineBottom > H) {
                    total = lineBottom;
                    truncated = true;
                    break;
                }
                m_PreferredWidth = std::max(m_PreferredWidth, line->width);
                y = lineBottom + m_LineSpacing;
                // Lines are stored nowhere else, so the last line appears only if a break follows
                // it; the parsed text has to end with a line break.
                m_Lines.push_back(std::move(line));
                // A glyph that overflowed, or an asset pushed by a word break, starts the new
                // line; a space at a word break and a line break take no room.
                bool carried = (wrapHere && !breakHere && !lineBreak) || (breakHere && asset);
                if (carried) {
                    run = a + off;
                } else {
                    run = 0;
                    a = 0;
                    itemTakesNoRoom = true;
                }
                // A break on the very last character opens no new line. `line` is then null after
                // the move, hence the check below.
                if (k != N - 1) line = newLine();
                pen = 0;
            }

            if (line) {
                if (asset) {
                    // This is the left edge; OnFinish turns it into the centre.
                    asset->x = pen;
                    line->height = std::max(line->height, asset->height);
                    line->assetDatas.push_back(std::move(*asset));
                } else if (!IsSpaceOrTab(ch)) {
                    // After a wrap this goes to the new line, so a line break adds its height to
                    // the line it opens. Spaces and tabs add no quad and just move pen.
                    line->AddCharData(ch, ci, pen + float(ci.minX), pen + float(ci.maxX), top32,
                                      bottom32);
                }
            }
            pen += itemTakesNoRoom ? 0.0f : a + off;
            k = next;
        }
        if (!truncated) total = y;
    }

    // y ends with the spacing after the last line, which is taken off here: two lines of 30 with a
    // spacing of 4 give 68 - 4 = 64.
    m_PreferredHeight = std::max(total - m_LineSpacing, 0.0f);

    // The anchor counts in rows of three: 0 to 2 top, 3 to 5 middle, 6 and up bottom, with the
    // remainder as left, centre or right. For a height of 200, pivot 0.5 and text height 64, the
    // text starts at 100, 32 or -36. The min keeps text taller than the rect at the top edge, so
    // the excess runs out below.
    const int anchor = int(m_Alignment);
    const float topEdge = H * (1.0f - py);
    float start = topEdge;
    if (anchor >= 3 && anchor <= 5)
        start = std::min(topEdge, topEdge - (H - m_PreferredHeight) * 0.5f);
    else if (anchor >= 6)
        start = std::min(topEdge, topEdge - (H - m_PreferredHeight));
    const int column = anchor % 3;
    for (auto& l : m_Lines) {
        if (column == 0)
            l->x = -W * px;
        else if (column == 1)
            l->x = (W - l->width) * 0.5f - W * px;
        else
            l->x = W - l->width - W * px;
        l->y = start;
        l->OnFinish();
        start = start - l->height - m_LineSpacing;
    }

    // When this check is on, a text without links stops being a raycast target. The saved value
    // keeps a text that was configured as no target from becoming one through its links.
    if (m_checkLinkData) {
        bool hasLink = false;
        for (auto& l : m_Lines) hasLink = hasLink || !l->linkDatas.empty();
        Graphic::raycastTarget = m_tempRaycastTarget && hasLink;
    }
    _isDirty = true;
}

// ---- drawing, inline assets and links -------------------------------------------------------

std::shared_ptr<Engine::Texture2D> KivRichText::mainTexture() const {
    // The font's atlas is no texture object here, so the own material comes first.
    if (m_Material && m_Material->mainTexture()) return m_Material->mainTexture();
    return Engine::Texture2D::whiteTexture();
}

void KivRichText::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    int n = 0;
    // Adds one quad as two triangles. n counts the quads since Clear, so the third one uses
    // vertices 8 to 11; adding vertices outside this lambda would shift all later indices. A tint
    // replaces the vertex colours.
    auto emit = [&](const std::array<Vertex, 4>& v, float dx, float dy, const Color32* tint) {
        for (const Vertex& vert : v) {
            Engine::Vector3 p{vert.position.x + dx, vert.position.y + dy, vert.position.z};
            vh.AddVert(p, ToColor(tint ? *tint : vert.color), vert.uv0);
        }
        vh.AddTriangle(4 * n, 4 * n + 1, 4 * n + 2);
        vh.AddTriangle(4 * n, 4 * n + 2, 4 * n + 3);
        ++n;
    };
    static constexpr float kOutline[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (const auto& line : m_Lines) {
        for (const CharData& cd : line->charDatas) {
            // The outline is four copies of the glyph, each shifted diagonally by one unit, added
            // first so the glyph itself is drawn over them. An outlined glyph takes 20 vertices
            // instead of 4. Underlines get no outline.
            if (m_IsNeedOutLine && cd.cType == CharType::Normal)
                for (const auto& o : kOutline) emit(cd.vertices, o[0], o[1], &m_OutLineColor);
            emit(cd.vertices, 0, 0, nullptr);
        }
    }
    // Inline assets are not part of the mesh; this lets the next Update create them as children
    // from the same lines.
    m_IsPopulateMeshDone = true;
}

// Gives null when loading throws or the result is not alive, and PreLoadAsset then leaves the path
// out. Asset types are compared by address, so the caller has to pass the engine's own GameObject
// type object, not a copy.
std::shared_ptr<Engine::Object> KivRichText::LoadAsset(const std::string& assetPath,
                                                       const Engine::AssetType& assetType) {
    std::shared_ptr<Engine::Object> obj;
    try {
        if (&assetType == &Engine::AssetTypes::GameObject())
            obj = UIResources::SpawnGameObject(assetPath);
        else
            obj = UIResources::SpawnRawResources(assetPath, assetType);
    } catch (const std::exception&) {
        // Texts come from other players: a missing emote must not fail whoever set the text.
        // It is reported below, once.
        obj = nullptr;
    }
    if (!Engine::IsAlive(obj)) {
        Debugger::LogWarning("KivRichText.LoadAsset 资源不存在！！！：" + assetPath);
        return nullptr;
    }
    return obj;
}

void KivRichText::_ClearAssetDataDict() {
    for (auto& [path, data] : m_AssetDataDict) {
        // Animated emotes are hidden instances this text had created, so they are destroyed here.
        // For sprites, clearing the map just gives up the reference.
        if (data.aType == P::RICHTEXT_ANIM_EMOTE_BASE && Engine::IsAlive(data.obj))
            Engine::DestroyImmediate(data.obj);
    }
    m_AssetDataDict.clear();
}

void KivRichText::ClearAssetGo() {
    Engine::GameObject* self = gameObject();
    if (!self) return;
    // Only objects marked by ShowAssetChildren are removed. The hidden emote instances get no mark
    // and stay, as they are still needed to make copies. The text's own object is left out even if
    // it carries the mark.
    for (auto& mark : self->GetComponentsInChildren<KivAssetIdentify>(false)) {
        Engine::GameObject* go = mark->gameObject();
        if (go && go != self) Engine::Destroy(go);
    }
}

void KivRichText::PreLoadAsset() {
    _ClearAssetDataDict();
    Engine::GameObject* self = gameObject();
    if (!self) return;
    if (m_PreLoadAssetDic.empty()) return;
    // The size of the first active "Emoji_Height" rect, depth-first.
    std::optional<Engine::Vector2> emojiHeight;
    // A lambda cannot name itself, so it is passed along as an argument. An inactive object ends
    // its branch, and the search stops at the first match.
    auto find = [&](auto& self_, Engine::Transform* t) -> void {
        Engine::GameObject* go = t->gameObject();
        if (!go || !go->activeInHierarchy()) return;
        if (auto* rt = Engine::RectTransform::Of(t); rt && go->name() == "Emoji_Height") {
            emojiHeight = rt->sizeDelta();
            return;
        }
        for (Engine::Transform* child : t->children()) {
            self_(self_, child);
            if (emojiHeight) return;
        }
    };
    find(find, self->transform());

    for (const auto& [path, kind] : m_PreLoadAssetDic) {
        AssetData data;
        data.assetPath = path;
        data.aType = kind;
        if (kind == P::RICHTEXT_ANIM_EMOTE_BASE) {
            auto instance = std::dynamic_pointer_cast<Engine::GameObject>(
                LoadAsset(path, Engine::AssetTypes::GameObject()));
            // A path that fails to load gets no entry, so its tag later appears as plain
            // characters.
            if (!instance) continue;
            instance->transform()->SetParent(self->transform(), false);
            // This instance is only a template: it stays hidden and ShowAssetChildren makes a
            // visible copy for each occurrence.
            instance->SetActive(false);
            if (auto* rt = Engine::RectTransform::Of(instance.get())) {
                data.width = rt->sizeDelta().x;
                data.height = rt->sizeDelta().y;
            }
            data.obj = instance;
        } else if (kind == P::RICHTEXT_EMOTE_BASE || kind == P::RICHTEXT_RES_PATH_BASE ||
                   kind == P::RICHTEXT_CICON_BASE) {
            auto sprite = std::dynamic_pointer_cast<Engine::Sprite>(
                LoadAsset(path, Engine::Sprite::StaticType()));
            if (!sprite) continue;
            data.width = sprite->rect.width;
            data.height = sprite->rect.height;
            data.obj = sprite;
        } else {
            continue;
        }
        if (emojiHeight) {
            // The ratio is kept: a sprite of 64 x 32 with a target height of 48 becomes 96 x 48.
            float h = emojiHeight->y;
            // An asset without height keeps its width: there is no ratio to keep.
            if (data.height != 0) data.width = data.width * (h / data.height);
            data.height = h;
        }
        m_AssetDataDict.emplace(path, std::move(data));
    }
}

// Rebuilds the children for all assets of the current lines, the old ones being removed first so
// that none remain twice. It needs finished lines, because a.x and a.y become centres only in
// OnFinish.
void KivRichText::ShowAssetChildren() {
    ClearAssetGo();
    Engine::GameObject* self = gameObject();
    if (!self) return;
    for (const auto& line : m_Lines) {
        for (const AssetData& a : line->assetDatas) {
            std::shared_ptr<Engine::GameObject> child;
            if (a.aType == P::RICHTEXT_ANIM_EMOTE_BASE) {
                auto templ = std::dynamic_pointer_cast<Engine::GameObject>(a.obj);
                // The lines share the template with the asset map, which may have destroyed it
                // since the layout; such an emote is skipped.
                if (!Engine::IsAlive(templ)) continue;
                child = Engine::Instantiate(*templ, self->transform(), false);
                child->SetActive(true);
            } else {
                auto sprite = std::dynamic_pointer_cast<Engine::Sprite>(a.obj);
                child = Engine::RectTransform::CreateGameObject(a.assetPath, self->transform());
                child->AddComponent<Engine::Image>()->sprite = sprite;
            }
            child->AddComponent<KivAssetIdentify>();
            child->transform()->SetParent(self->transform(), false);
            auto* rt = Engine::RectTransform::Of(child.get());
            if (rt) {
                // Pivot and anchors come first, because the position and size set below are read
                // against them. With both anchors at the same point, sizeDelta is the actual size.
                rt->set_pivot(pivotOfAssets);
                rt->set_anchorMin(anchorParam);
                rt->set_anchorMax(anchorParam);
            }
            child->transform()->set_localScale(Engine::Vector3::one());
            child->transform()->set_localPosition({a.x, a.y, line->z});
            if (rt) rt->set_sizeDelta({a.width, a.height});
        }
    }
    // The preferred height goes into sizeDelta directly, so it equals the rect's height when the
    // vertical anchors are at the same point. Without a RectTransform, SetRectSize stores it and
    // lays out again if it changed.
    if (m_IsAutoAdaptiveHeight) {
        if (auto* rt = Engine::RectTransform::Of(self))
            rt->set_sizeDelta({rt->sizeDelta().x, m_PreferredHeight});
        else
            SetRectSize(_rectWidth, m_PreferredHeight);
    }
}

void KivRichText::OnPointerClick(Engine::PointerEventData& eventData) {
    if (!onLinkClick || m_IsDrag) return;
    auto* rt = Engine::RectTransform::Of(gameObject());
    if (!rt) return;
    Engine::Canvas* canvas = Engine::Canvas::Nearest(gameObject());
    const Engine::Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    Engine::Vector2 local;
    // Link areas are in the text's local space, so the screen point is converted with the camera
    // of the nearest canvas before it is compared.
    if (!Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, eventData.position,
                                                                          cam, local))
        return;
    for (const auto& line : m_Lines) {
        for (const LinkData& link : line->linkDatas) {
            if (!link.rect.Contains(local)) continue;
            // A copy: the callback may change the text and so the lines.
            auto callback = onLinkClick;
            callback({Engine::Value(link.arg)});
            // Returning at once is required: the callback may have replaced the lines these loops
            // walk over. It also means that the first matching area wins where two overlap.
            return;
        }
    }
}

}  // namespace Kiv
