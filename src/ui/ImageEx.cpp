/*
 * Turns a sprite into a canvas mesh and decides whether a screen point hits it. Setters store a
 * value and mark the graphic dirty; `Rebuild` then refills the mesh through `OnPopulateMesh`,
 * which picks a builder by type. The builders combine positions in the transform's local space
 * with UVs taken from the sprite's place in its texture. The two sliced builds work in scratch
 * arrays shared by the whole file, so they must not overlap. The hit test goes the other way, from
 * screen point to local point to sprite pixel, and compares the alpha there with a threshold.
 */
#include "ui/ImageEx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Kiv {

using Engine::Rect;
using Engine::Vector2;
using Engine::Vector4;

namespace {
const bool g_registered = (ImageEx::RegisterType(), true);

// Grid and UV lines of the sliced builds, shared by every image (main thread only).
std::array<Vector2, 4> s_VertScratch;
// Entry i holds the i-th vertical line in x and the i-th horizontal line in y, from the low outer
// edge to the high one, so four points describe a 4 by 4 grid. A build has to fill both arrays
// before reading them, as the previous image's values are still there.
std::array<Vector2, 4> s_UVScratch;

// Sets the side order used by the vectors here: x left, y bottom, z right, w top.
// `AdjustedBorders` depends on it when it pairs component `axis` with `axis + 2`.
Vector4 Edges(const Engine::Sprite::Edges& e) {
    return {e.left, e.bottom, e.right, e.top};
}
// A sprite at x 128 and 64 wide in a texture 256 wide spans u 0.5 to 0.75. Without a texture of
// some size the result is the full 0 to 1 range, which also avoids dividing by zero.
Vector4 OuterUV(const Engine::Sprite& s) {
    if (!s.texture || s.texture->width() <= 0 || s.texture->height() <= 0) return {0, 0, 1, 1};
    float w = float(s.texture->width()), h = float(s.texture->height());
    return {s.rect.x / w, s.rect.y / h, (s.rect.x + s.rect.width) / w,
            (s.rect.y + s.rect.height) / h};
}
Vector4 InnerUV(const Engine::Sprite& s) {
    if (!s.texture || s.texture->width() <= 0 || s.texture->height() <= 0) {
        // These fractions are of the sprite's own rect, to fit the 0 to 1 range that `OuterUV`
        // gives in the same case. An empty side counts as 1 so the division stays defined.
        float w = s.rect.width > 0 ? s.rect.width : 1, h = s.rect.height > 0 ? s.rect.height : 1;
        return {s.border.left / w, s.border.bottom / h, 1 - s.border.right / w,
                1 - s.border.top / h};
    }
    float w = float(s.texture->width()), h = float(s.texture->height());
    return {(s.rect.x + s.border.left) / w, (s.rect.y + s.border.bottom) / h,
            (s.rect.x + s.rect.width - s.border.right) / w,
            (s.rect.y + s.rect.height - s.border.top) / h};
}

// ---- radial fills: each quad is listed bottom-left, top-left, top-right, bottom-right ----

using Corners = std::array<Vector2, 4>;

// Moves the corners of the quad so that it keeps the part a sweep of the angle (given by its
// cosine and sine, within a quarter turn) covers, turning about corner `corner`.
void CutCorners(Corners& q, float cos, float sin, bool invert, int corner) {
    // `i0` is the pivot and never moves; `i2` is the corner diagonally across from it.
    const int i0 = corner, i2 = (corner + 2) % 4;
    // The pivot's neighbour that carries the cut: one for each direction; odd corners swap them.
    const bool odd = (corner & 1) == 1;
    const int plain = odd ? (corner + 3) % 4 : (corner + 1) % 4;
    const int inverted = odd ? (corner + 1) % 4 : (corner + 3) % 4;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    // The sweep's direction scaled onto the quad's edge.
    const bool cosMore = cos > sin, sinMore = sin > cos;
    // Dividing by the larger value leaves the tangent or cotangent, which is the point where the
    // ray leaves the quad, as a fraction of that side. At 22.5 degrees it is 0.414, so about
    // corner 0 of a 100 by 100 quad the ray meets the right side at height 41.4.
    if (cosMore) {
        sin /= cos;
        cos = 1;
    } else if (sinMore) {
        cos /= sin;
        sin = 1;
    } else {
        cos = sin = 1;
    }
    // Without `invert` the quad keeps the part between its horizontal side at the pivot and the
    // ray; with it, the part between the ray and the vertical side. When the kept part is a
    // triangle, the opposite corner and the moved neighbour end up on the same point.
    if (invert) {
        if (sinMore) q[i2].x = q[inverted].x = lerp(q[i0].x, q[i2].x, cos);
        q[inverted].y = lerp(q[i0].y, q[i2].y, sin);
    } else {
        if (cosMore) q[i2].y = q[plain].y = lerp(q[i0].y, q[i2].y, sin);
        q[plain].x = lerp(q[i0].x, q[i2].x, cos);
    }
}

// The part of one quarter (positions and UVs alike) that `fill` of its sweep covers; false
// when nothing of it shows.
bool RadialCut(Corners& xy, Corners& uv, float fill, bool invert, int corner) {
    if (fill < 0.001f) return false;
    // An odd corner sees the quarter mirrored, so the same turning direction starts from the other
    // side there.
    if ((corner & 1) == 1) invert = !invert;
    // A full quarter needs no cut. A full inverted one goes on with angle 0, which leaves the
    // corners where they were.
    if (!invert && fill > 0.999f) return true;
    float angle = std::clamp(fill, 0.0f, 1.0f);
    // The inverted cut keeps what lies beyond the ray, so the angle is that of the part left out:
    // a fill of 0.25 puts the ray at 67.5 degrees and keeps the last 22.5.
    if (invert) angle = 1 - angle;
    angle *= std::numbers::pi_v<float> / 2;
    const float c = std::cos(angle), s = std::sin(angle);
    // Both quads are cut at the same fractions, so the texture stays in place while the shape
    // shrinks.
    CutCorners(xy, c, s, invert, corner);
    CutCorners(uv, c, s, invert, corner);
    return true;
}

// The sub-rectangle (fractions of v and uv) as a quad.
void Part(const Vector4& v, const Vector4& uv, float fx0, float fy0, float fx1, float fy1,
          Corners& xy, Corners& tex) {
    auto at = [](const Vector4& r, float fx, float fy) {
        return Vector2(r.x + (r.z - r.x) * fx, r.y + (r.w - r.y) * fy);
    };
    xy = {at(v, fx0, fy0), at(v, fx0, fy1), at(v, fx1, fy1), at(v, fx1, fy0)};
    tex = {at(uv, fx0, fy0), at(uv, fx0, fy1), at(uv, fx1, fy1), at(uv, fx1, fy0)};
}

void AddCorners(Engine::VertexHelper& vh, const Corners& xy, const Corners& uv,
                const Engine::Color& color) {
    // Indices count from the vertices already present, since one radial fill can add several
    // quads. A quad cut down to a triangle still adds four vertices, and one of its two triangles
    // then has no area.
    const int start = int(vh.vertices().size());
    for (int i = 0; i < 4; ++i) vh.AddVert({xy[i].x, xy[i].y, 0}, color, uv[i]);
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

// Bilinear alpha at a UV (v from the bottom; the texture's rows run top to bottom).
float AlphaAt(const Engine::Texture2D& tex, float u, float v) {
    int w = tex.width(), h = tex.height();
    // Texel centres lie at half positions, hence the 0.5: with width 4 and u 0.5, fx is 1.5 and
    // columns 1 and 2 are blended equally.
    float fx = u * float(w) - 0.5f, fy = v * float(h) - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    auto a = [&](int x, int y) {
        // Neighbours past the border repeat the edge texel, so reads stay inside the texture.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return float(tex.GetPixel(x, h - 1 - y) & 0xff) / 255.f;
    };
    float bottom = a(x0, y0) + (a(x0 + 1, y0) - a(x0, y0)) * tx;
    float top = a(x0, y0 + 1) + (a(x0 + 1, y0 + 1) - a(x0, y0 + 1)) * tx;
    return bottom + (top - bottom) * ty;
}
}  // namespace

void ImageEx::RegisterType() {
    // Static initialisation is one caller and others may follow; the flag keeps the type from
    // being registered twice.
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<ImageEx, Engine::Graphic>("Kiv.ImageEx")
            .Field("m_Sprite", &ImageEx::m_Sprite)
            .Field("m_OverrideSprite", &ImageEx::m_OverrideSprite)
            .Field("m_Type", &ImageEx::m_Type)
            .Field("m_PreserveAspect", &ImageEx::m_PreserveAspect)
            .Field("m_FillCenter", &ImageEx::m_FillCenter)
            .Field("m_FillMethod", &ImageEx::m_FillMethod)
            .Field("m_FillAmount", &ImageEx::m_FillAmount)
            .Field("m_FillClockwise", &ImageEx::m_FillClockwise)
            .Field("m_FillOrigin", &ImageEx::m_FillOrigin)
            .Field("m_AlphaHitTestMinimumThreshold", &ImageEx::m_AlphaHitTestMinimumThreshold)
            .Message("OnRectTransformDimensionsChange", &ImageEx::OnRectTransformDimensionsChange);
    });
}

void ImageEx::OnEnable() {
    (void)g_registered;
    Graphic::OnEnable();
    SetAllDirty();
}

// Pointers are compared, so editing the current sprite in place marks nothing. A new sprite can
// bring a new texture as well as a new shape, so more than the vertices is marked, unlike in the
// setters that affect only the shape.
void ImageEx::set_sprite(std::shared_ptr<Engine::Sprite> s) {
    if (s == m_Sprite) return;
    m_Sprite = std::move(s);
    SetAllDirty();
}
void ImageEx::set_overrideSprite(std::shared_ptr<Engine::Sprite> s) {
    if (s == m_OverrideSprite) return;
    m_OverrideSprite = std::move(s);
    SetAllDirty();
}
void ImageEx::set_type(Type t) {
    if (t == m_Type) return;
    m_Type = t;
    SetVerticesDirty();
}
void ImageEx::set_preserveAspect(bool v) {
    if (v == m_PreserveAspect) return;
    m_PreserveAspect = v;
    SetVerticesDirty();
}
void ImageEx::set_fillCenter(bool v) {
    if (v == m_FillCenter) return;
    m_FillCenter = v;
    SetVerticesDirty();
}
void ImageEx::set_fillMethod(FillMethod m) {
    if (m == m_FillMethod) return;
    m_FillMethod = m;
    // The same number means another edge or corner under another method, so it starts again at 0.
    // Set the origin after the method, or it is lost.
    m_FillOrigin = 0;
    SetVerticesDirty();
}
void ImageEx::set_fillAmount(float v) {
    // Clamping comes before the comparison, so setting 1.5 on a full image asks for no rebuild.
    v = std::clamp(v, 0.f, 1.f);
    if (v == m_FillAmount) return;
    m_FillAmount = v;
    SetVerticesDirty();
}
void ImageEx::set_fillClockwise(bool v) {
    if (v == m_FillClockwise) return;
    m_FillClockwise = v;
    SetVerticesDirty();
}
// Takes any number. The linear fills read 1 as the far end and other values as the near one.
void ImageEx::set_fillOrigin(int v) {
    if (v == m_FillOrigin) return;
    m_FillOrigin = v;
    SetVerticesDirty();
}
void ImageEx::set_material(std::shared_ptr<Engine::Material> m) {
    if (m == m_Material) return;
    m_Material = std::move(m);
    SetAllDirty();
}

std::shared_ptr<Engine::Material> ImageEx::material() const {
    return m_Material;
}
std::shared_ptr<Engine::Material> ImageEx::defaultETC1GraphicMaterial() {
    // Created on first use and then shared, so a change made to it reaches every holder.
    static auto m = [] {
        auto mat = std::make_shared<Engine::Material>();
        mat->set_name("UI/DefaultETC1");
        return mat;
    }();
    return m;
}
std::shared_ptr<Engine::Texture2D> ImageEx::mainTexture() const {
    const auto& s = activeSprite();
    return s ? s->texture : nullptr;
}
bool ImageEx::hasBorder() const {
    const auto& s = activeSprite();
    return s && (s->border.left != 0 || s->border.bottom != 0 || s->border.right != 0 ||
                 s->border.top != 0);
}
// Sprite pixels per canvas unit: a sprite at 200 on a canvas with reference 100 gives 2, so 64
// pixels cover 32 units. A missing canvas or a reference of 0 counts as 100. The result is 0 when
// the sprite's own value is 0, so callers test it before dividing.
float ImageEx::pixelsPerUnit() const {
    float spritePpu = activeSprite() ? activeSprite()->pixelsPerUnit : 100;
    Engine::Canvas* c = canvas();
    float reference = c ? c->referencePixelsPerUnit() : 100;
    return reference != 0 ? spritePpu / reference : spritePpu / 100;
}

float ImageEx::preferredWidth() const {
    const auto& s = activeSprite();
    if (!s) return 0;
    float ppu = pixelsPerUnit();
    if (ppu == 0) return 0;
    // Where borders keep their size, only they count, since the centre can stretch or repeat to
    // fit. Borders of 10 and 30 pixels at 2 pixels per unit ask for 20 units.
    if (m_Type == Type::Sliced || m_Type == Type::Tiled || m_Type == Type::SlicedFilled)
        return (s->border.left + s->border.right) / ppu;
    return s->rect.width / ppu;
}
float ImageEx::preferredHeight() const {
    const auto& s = activeSprite();
    if (!s) return 0;
    float ppu = pixelsPerUnit();
    if (ppu == 0) return 0;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled || m_Type == Type::SlicedFilled)
        return (s->border.bottom + s->border.top) / ppu;
    return s->rect.height / ppu;
}

void ImageEx::SetNativeSize() {
    const auto& s = activeSprite();
    auto* rt = rectTransform();
    if (!s || !rt) return;
    float ppu = pixelsPerUnit();
    if (ppu == 0) return;
    // The anchors are brought together first, so that the size delta is the whole size and not an
    // addition to a stretched span.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({s->rect.width / ppu, s->rect.height / ppu});
    SetAllDirty();
}

// Loading writes the registered fields directly, past the setters, so their ranges are restored
// here. A horizontal fill loaded with origin 3 goes back to 0, while a radial one keeps it.
void ImageEx::OnAfterDeserialize() {
    m_FillAmount = std::clamp(m_FillAmount, 0.f, 1.f);
    int count = 4;
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) count = 2;
    if (m_FillOrigin < 0 || m_FillOrigin >= count) m_FillOrigin = 0;
}

// Nothing is snapped to pixels here, so for the rects it returns the first ratio in
// `AdjustedBorders` is 1.
Rect ImageEx::PixelAdjustedRect() const {
    auto* rt = rectTransform();
    return rt ? rt->rect() : Rect();
}

// The sprite's visible area inside the rect (left, bottom, right, top), after padding and,
// when asked, shrunk to the sprite's aspect about the pivot.
Vector4 ImageEx::DrawingDimensions(bool shouldPreserveAspect) const {
    const auto& s = activeSprite();
    Vector4 padding = s ? Edges(s->padding) : Vector4();
    Vector2 size = s ? Vector2(s->rect.width, s->rect.height) : Vector2();
    Rect r = PixelAdjustedRect();
    float spriteW = std::round(size.x), spriteH = std::round(size.y);
    // Padding becomes fractions of the sprite: 100 pixels wide with 10 left and 20 right gives 0.1
    // and 0.8, so a rect from 0 to 200 is drawn from 20 to 160.
    Vector4 v(spriteW > 0 ? padding.x / spriteW : 0, spriteH > 0 ? padding.y / spriteH : 0,
              spriteW > 0 ? (spriteW - padding.z) / spriteW : 1,
              spriteH > 0 ? (spriteH - padding.w) / spriteH : 1);
    if (shouldPreserveAspect && size.sqrMagnitude() > 0 && r.height != 0) {
        auto* rt = rectTransform();
        Vector2 pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
        float spriteRatio = size.x / size.y;
        float rectRatio = r.width / r.height;
        // The side that is too long is shortened and the pivot splits the slack: a 200 by 100
        // sprite in a 100 by 100 rect with pivot y 0.5 gets height 50 and starts 25 higher.
        if (spriteRatio > rectRatio) {
            float oldHeight = r.height;
            r.height = r.width / spriteRatio;
            r.y += (oldHeight - r.height) * pivot.y;
        } else {
            float oldWidth = r.width;
            r.width = r.height * spriteRatio;
            r.x += (oldWidth - r.width) * pivot.x;
        }
    }
    return {r.x + r.width * v.x, r.y + r.height * v.y, r.x + r.width * v.z, r.y + r.height * v.w};
}

// Borders scaled with the pixel adjustment and shrunk together when the rect is too small
// for both.
Vector4 ImageEx::AdjustedBorders(Vector4 border, const Rect& adjusted) const {
    auto* rt = rectTransform();
    Rect original = rt ? rt->rect() : adjusted;
    for (int axis = 0; axis < 2; ++axis) {
        float originalSize = axis == 0 ? original.width : original.height;
        float adjustedSize = axis == 0 ? adjusted.width : adjusted.height;
        if (originalSize != 0) {
            float ratio = adjustedSize / originalSize;
            border[axis] *= ratio;
            border[axis + 2] *= ratio;
        }
        float combined = border[axis] + border[axis + 2];
        // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each. The centre is then
        // empty, and the inner lines meet instead of crossing.
        if (adjustedSize < combined && combined != 0) {
            float ratio = adjustedSize / combined;
            border[axis] *= ratio;
            border[axis + 2] *= ratio;
        }
    }
    return border;
}

void ImageEx::Rebuild() {
    if (!_dirty) return;
    // Cleared before the build, so a mark set while the mesh is being filled is kept for the next
    // call.
    _dirty = false;
    OnPopulateMesh(_mesh);
}

void ImageEx::OnPopulateMesh(Engine::VertexHelper& vh) {
    // This has to come before the switch, because the builders dereference the sprite without a
    // check.
    if (!activeSprite()) {
        vh.Clear();
        Rect r = PixelAdjustedRect();
        vh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, color(), {0, 0}, {1, 1});
        return;
    }
    switch (m_Type) {
        case Type::Simple:
            GenerateSimpleSprite(vh, m_PreserveAspect);
            break;
        case Type::Sliced:
            GenerateSlicedSprite(vh);
            break;
        case Type::Tiled:
            GenerateTiledSprite(vh);
            break;
        case Type::Filled:
            GenerateFilledSprite(vh);
            break;
        case Type::SlicedFilled:
            GenerateSlicedFilledSprite(vh);
            break;
    }
}

void ImageEx::GenerateSimpleSprite(Engine::VertexHelper& vh, bool preserve) {
    Vector4 v = DrawingDimensions(preserve);
    Vector4 uv = OuterUV(*activeSprite());
    vh.Clear();
    vh.AddQuad({v.x, v.y}, {v.z, v.w}, color(), {uv.x, uv.y}, {uv.z, uv.w});
}

void ImageEx::GenerateSlicedSprite(Engine::VertexHelper& vh) {
    // Without borders one quad is enough. Passing false means the aspect setting plays no part
    // here.
    if (!hasBorder()) {
        GenerateSimpleSprite(vh, false);
        return;
    }
    const auto& s = *activeSprite();
    Vector4 outer = OuterUV(s), inner = InnerUV(s);
    float ppu = pixelsPerUnit();
    Rect r = PixelAdjustedRect();
    Vector4 border = AdjustedBorders(ppu != 0 ? Vector4(Edges(s.border) / ppu) : Vector4(), r);
    Vector4 padding = ppu != 0 ? Vector4(Edges(s.padding) / ppu) : Vector4();
    // Lines are first measured from the rect's lower-left corner and then moved to its position.
    // With width 100 and borders 10 and 20, the x lines are 0, 10, 80 and 100; padding would move
    // the two outer ones inwards.
    s_VertScratch[0] = {padding.x, padding.y};
    s_VertScratch[3] = {r.width - padding.z, r.height - padding.w};
    s_VertScratch[1] = {border.x, border.y};
    s_VertScratch[2] = {r.width - border.z, r.height - border.w};
    for (auto& p : s_VertScratch) p = Vector2(p.x + r.x, p.y + r.y);
    s_UVScratch = {Vector2(outer.x, outer.y), Vector2(inner.x, inner.y), Vector2(inner.z, inner.w),
                   Vector2(outer.z, outer.w)};
    vh.Clear();
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!m_FillCenter && x == 1 && y == 1) continue;
            vh.AddQuad({s_VertScratch[x].x, s_VertScratch[y].y},
                       {s_VertScratch[x + 1].x, s_VertScratch[y + 1].y}, color(),
                       {s_UVScratch[x].x, s_UVScratch[y].y},
                       {s_UVScratch[x + 1].x, s_UVScratch[y + 1].y});
        }
    }
}

// The centre repeats at the sprite's size from the lower-left inner corner, the borders repeat
// along their edges; the last tile of a row or column is cut, its UVs with it.
void ImageEx::GenerateTiledSprite(Engine::VertexHelper& vh) {
    const auto& s = *activeSprite();
    Vector4 outer = OuterUV(s), inner = InnerUV(s);
    float ppu = pixelsPerUnit();
    Rect r = PixelAdjustedRect();
    Vector4 px = Edges(s.border);
    // The size of the sprite's centre in canvas units: 64 pixels with borders of 8 and 8 at 2
    // pixels per unit give tiles 24 wide.
    float tileW = ppu != 0 ? (s.rect.width - px.x - px.z) / ppu : 0;
    float tileH = ppu != 0 ? (s.rect.height - px.y - px.w) / ppu : 0;
    Vector4 border = AdjustedBorders(ppu != 0 ? Vector4(px / ppu) : Vector4(), r);
    float xMin = border.x, xMax = r.width - border.z;
    float yMin = border.y, yMax = r.height - border.w;
    // A sprite whose borders leave no centre gets one tile stretched over the inner area.
    if (tileW <= 0) tileW = xMax - xMin;
    if (tileH <= 0) tileH = yMax - yMin;
    vh.Clear();
    // Must stand before the cutting below, whose loop would not advance with a tile of size 0. The
    // mesh stays empty then, borders included.
    if (tileW <= 0 || tileH <= 0) return;
    // Keeps a huge rect within a sane vertex count by growing the tiles.
    constexpr double kMaxTiles = 16000;
    // Partial tiles count as whole ones. Doubles keep the product usable for very large rects.
    double tiles = std::ceil((xMax - xMin) / tileW) * std::ceil((yMax - yMin) / tileH);
    if (tiles > kMaxTiles) {
        // Both sides grow by the square root because the count falls with their product: 64000
        // tiles give a factor of 2 and about a quarter as many tiles.
        float grow = float(std::sqrt(tiles / kMaxTiles));
        tileW *= grow;
        tileH *= grow;
    }
    // Tile edges along one axis, each with the share of a whole tile it shows.
    auto cuts = [](float from, float to, float tile) {
        std::vector<std::pair<float, float>> out;  // start, share
        // From 0 to 100 with tiles of 40 this gives starts 0, 40 and 80 with shares 1, 1 and 0.5.
        // An empty range gives no tiles.
        for (float a = from; a < to; a += tile) out.emplace_back(a, std::min(1.f, (to - a) / tile));
        return out;
    };
    auto cols = cuts(xMin, xMax, tileW);
    auto rows = cuts(yMin, yMax, tileH);
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                    float v1) {
        vh.AddQuad({r.x + x0, r.y + y0}, {r.x + x1, r.y + y1}, color(), {u0, v0}, {u1, v1});
    };
    // A share of 0.5 ends halfway across the centre's UVs, so a cut tile shows half the picture at
    // normal scale instead of a squeezed whole.
    auto uAt = [&](float share) { return inner.x + (inner.z - inner.x) * share; };
    auto vAt = [&](float share) { return inner.y + (inner.w - inner.y) * share; };
    if (m_FillCenter) {
        for (auto [y, sy] : rows)
            for (auto [x, sx] : cols)
                quad(x, y, x + tileW * sx, y + tileH * sy, inner.x, inner.y, uAt(sx), vAt(sy));
    }
    if (!hasBorder()) return;
    for (auto [y, sy] : rows) {
        // The side borders reuse the rows of the centre, so their pattern stays level with its
        // tiles; their width is drawn once and does not repeat.
        quad(0, y, xMin, y + tileH * sy, outer.x, inner.y, inner.x, vAt(sy));
        quad(xMax, y, r.width, y + tileH * sy, inner.z, inner.y, outer.z, vAt(sy));
    }
    for (auto [x, sx] : cols) {
        quad(x, 0, x + tileW * sx, yMin, inner.x, outer.y, uAt(sx), inner.y);
        quad(x, yMax, x + tileW * sx, r.height, inner.x, inner.w, uAt(sx), outer.w);
    }
    // The four corners are drawn once each and do not tile.
    quad(0, 0, xMin, yMin, outer.x, outer.y, inner.x, inner.y);
    quad(xMax, 0, r.width, yMin, inner.z, outer.y, outer.z, inner.y);
    quad(0, yMax, xMin, r.height, outer.x, inner.w, inner.x, outer.w);
    quad(xMax, yMax, r.width, r.height, inner.z, inner.w, outer.z, outer.w);
}

// Horizontal and vertical fills cut one quad; the radial fills cut quarters (below).
void ImageEx::GenerateFilledSprite(Engine::VertexHelper& vh) {
    vh.Clear();
    if (m_FillAmount < 0.001f) return;
    Vector4 v = DrawingDimensions(m_PreserveAspect);
    Vector4 uv = OuterUV(*activeSprite());
    if (m_FillMethod == FillMethod::Horizontal) {
        // UVs are cut by the same share as the positions. From the far end with amount 0.25, a
        // quad from 0 to 200 starts at 150 and shows the last quarter of the texture.
        float fill = (uv.z - uv.x) * m_FillAmount;
        if (m_FillOrigin == 1) {
            v.x = v.z - (v.z - v.x) * m_FillAmount;
            uv.x = uv.z - fill;
        } else {
            v.z = v.x + (v.z - v.x) * m_FillAmount;
            uv.z = uv.x + fill;
        }
    } else if (m_FillMethod == FillMethod::Vertical) {
        float fill = (uv.w - uv.y) * m_FillAmount;
        if (m_FillOrigin == 1) {
            v.y = v.w - (v.w - v.y) * m_FillAmount;
            uv.y = uv.w - fill;
        } else {
            v.w = v.y + (v.w - v.y) * m_FillAmount;
            uv.w = uv.y + fill;
        }
    } else {
        GenerateRadialFill(vh, v, uv);
        return;
    }
    vh.AddQuad({v.x, v.y}, {v.z, v.w}, color(), {uv.x, uv.y}, {uv.z, uv.w});
}

void ImageEx::GenerateRadialFill(Engine::VertexHelper& vh, const Vector4& v, const Vector4& uv) {
    const float amount = m_FillAmount;
    const bool clockwise = m_FillClockwise;
    // Lua can set any origin; out of range acts as the first, as after loading (it picks a
    // corner of four).
    const int origin = m_FillOrigin >= 0 && m_FillOrigin < 4 ? m_FillOrigin : 0;
    Corners xy, tex;
    if (m_FillMethod == FillMethod::Radial90) {
        // The origin is the pivot corner itself: 0 bottom-left, 1 top-left, 2 top-right, 3
        // bottom-right.
        Part(v, uv, 0, 0, 1, 1, xy, tex);
        if (RadialCut(xy, tex, amount, clockwise, origin)) AddCorners(vh, xy, tex, color());
        return;
    }
    if (m_FillMethod == FillMethod::Radial180) {
        // Two halves about the middle of the origin's edge, each a quarter of its own.
        // The halves swap for top and right, so each turns about its corner at that middle.
        const int even = origin > 1;
        // Origins 0 to 3 mean bottom, left, top and right here. Side 0 is the half that a
        // clockwise sweep reaches first.
        for (int side = 0; side < 2; ++side) {
            const bool first = side == even;
            if (origin % 2 == 0)  // bottom or top: left and right halves
                Part(v, uv, first ? 0 : 0.5f, 0, first ? 0.5f : 1, 1, xy, tex);
            else  // left or right: top and bottom halves
                Part(v, uv, 0, first ? 0.5f : 0, 1, first ? 1 : 0.5f, xy, tex);
            // Each half takes its own part of the doubled amount: 0.75 clockwise gives 1.5 for
            // side 0, clamped to full, and 0.5 for side 1. Counter-clockwise the two change
            // places.
            const float val = clockwise ? amount * 2 - float(side) : amount * 2 - float(1 - side);
            // For origin 0 the left half turns about its corner 3 and the right half about its
            // corner 0, both at the middle of the bottom edge.
            if (RadialCut(xy, tex, std::clamp(val, 0.0f, 1.0f), clockwise, (side + origin + 3) % 4))
                AddCorners(vh, xy, tex, color());
        }
        return;
    }
    // Radial360: four quarters about the centre, swept in turn from the origin's edge.
    for (int corner = 0; corner < 4; ++corner) {
        const float fx0 = corner < 2 ? 0 : 0.5f;
        const float fy0 = corner == 0 || corner == 3 ? 0 : 0.5f;
        Part(v, uv, fx0, fy0, fx0 + 0.5f, fy0 + 0.5f, xy, tex);
        // Numbers the quarters in clockwise order from the origin. Origins 0 to 3 mean bottom,
        // right, top and left here, so left and right differ from the half fills.
        const int turn = (corner + origin) % 4;
        // Amount 0.6 clockwise from the bottom gives 2.4: the bottom-left and top-left quarters
        // are full, the top-right shows 0.4, and the bottom-right falls below 0 and is skipped.
        const float val = clockwise ? amount * 4 - float(turn) : amount * 4 - float(3 - turn);
        // The corner across from a quarter's outer corner is the centre of the whole image, so the
        // quarters share one pivot.
        if (RadialCut(xy, tex, std::clamp(val, 0.0f, 1.0f), clockwise, (corner + 2) % 4))
            AddCorners(vh, xy, tex, color());
    }
}

// Builds the nine slices at full size, then pulls the grid lines back to the fill's edge and trims
// the UVs to match. The borders therefore keep their scale while the image fills, where a cut of
// the rect itself would squeeze them.
void ImageEx::GenerateSlicedFilledSprite(Engine::VertexHelper& vh) {
    if (!hasBorder()) {
        GenerateSimpleSprite(vh, false);
        return;
    }
    const auto& s = *activeSprite();
    Vector4 outer = OuterUV(s), inner = InnerUV(s);
    float ppu = pixelsPerUnit();
    Rect r = PixelAdjustedRect();
    Vector4 border = AdjustedBorders(ppu != 0 ? Vector4(Edges(s.border) / ppu) : Vector4(), r);
    Vector4 padding = ppu != 0 ? Vector4(Edges(s.padding) / ppu) : Vector4();
    s_VertScratch[0] = {padding.x, padding.y};
    s_VertScratch[1] = {border.x, border.y};
    s_VertScratch[2] = {r.width - border.z, r.height - border.w};
    s_VertScratch[3] = {r.width - padding.z, r.height - padding.w};
    s_UVScratch = {Vector2(outer.x, outer.y), Vector2(inner.x, inner.y), Vector2(inner.z, inner.w),
                   Vector2(outer.z, outer.w)};

    Vector4 d = DrawingDimensions(m_PreserveAspect);
    bool fromEnd = m_FillOrigin == 1;
    // Only these two methods shorten the area; with a radial method the fill amount has no effect
    // on it.
    if (m_FillMethod == FillMethod::Horizontal) {
        float w = (d.z - d.x) * m_FillAmount;
        if (fromEnd)
            d.x = d.z - w;
        else
            d.z = d.x + w;
    } else if (m_FillMethod == FillMethod::Vertical) {
        float h = (d.w - d.y) * m_FillAmount;
        if (fromEnd)
            d.y = d.w - h;
        else
            d.w = d.y + h;
    }

    auto& post = _vertScratchPost;
    auto& line = s_VertScratch;
    auto& uv = s_UVScratch;
    for (int i = 0; i < 4; ++i) {
        line[i] = Vector2(line[i].x + r.x, line[i].y + r.y);
        post[i] = fromEnd ? Vector2(std::max(d.x, line[i].x), std::max(d.y, line[i].y))
                          : Vector2(std::min(d.z, line[i].x), std::min(d.w, line[i].y));
    }
    // The cut slice shows the part of the texture inside the cut; a slice of no width keeps
    // its UVs (there is nothing to interpolate over).
    if (fromEnd) {
        for (int i = 2; i >= 0; --i) {
            for (int a = 0; a < 2; ++a) {
                float span = line[i + 1][a] - line[i][a];
                if (post[i][a] > line[i][a] && span != 0)
                    uv[i][a] = uv[i + 1][a] -
                               (uv[i + 1][a] - uv[i][a]) / span * (line[i + 1][a] - post[i][a]);
            }
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            for (int a = 0; a < 2; ++a) {
                float span = line[i + 1][a] - line[i][a];
                if (post[i + 1][a] < line[i + 1][a] && span != 0)
                    uv[i + 1][a] =
                        uv[i][a] + (uv[i + 1][a] - uv[i][a]) / span * (post[i + 1][a] - line[i][a]);
            }
        }
    }
    vh.Clear();
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!m_FillCenter && x == 1 && y == 1) continue;
            // Slices wholly past the cut have both lines on it and so cover no area, whatever
            // their UVs are.
            vh.AddQuad({post[x].x, post[y].y}, {post[x + 1].x, post[y + 1].y}, color(),
                       {uv[x].x, uv[y].y}, {uv[x + 1].x, uv[y + 1].y});
        }
    }
}

// A point of the rect (from its lower-left corner) to sprite pixels: scaled for the simple and
// filled modes; the sliced modes keep the borders and stretch the centre (the tiled mode repeats
// it), as they are drawn.
Vector2 ImageEx::MapCoordinate(Vector2 local, const Rect& rect) const {
    // Needs an active sprite; the hit test checks for one before calling.
    const auto& s = *activeSprite();
    Vector2 spriteSize(s.rect.width, s.rect.height);
    Vector2 size(rect.width, rect.height);
    Vector2 px;
    if (m_Type == Type::Simple || m_Type == Type::Filled || !hasBorder()) {
        for (int a = 0; a < 2; ++a) px[a] = size[a] != 0 ? local[a] * spriteSize[a] / size[a] : 0;
    } else {
        // The same border sizes as in the drawing, so that a point falls in the slice it is seen
        // in. The examples below use a sprite 64 wide with borders of 16, in a rect 200 wide at 1
        // pixel per unit.
        float ppu = pixelsPerUnit();
        Vector4 border = Edges(s.border);
        Vector4 adjusted = AdjustedBorders(ppu != 0 ? Vector4(border / ppu) : Vector4(), rect);
        for (int a = 0; a < 2; ++a) {
            float lo = adjusted[a], hi = adjusted[a + 2];
            if (local[a] <= lo) {
                // Point 8 lies in the low border and maps to pixel 8. A border of no width maps to
                // the sprite's edge instead of dividing by zero.
                px[a] = lo > 0 ? local[a] / lo * border[a] : 0;
            } else if (local[a] >= size[a] - hi) {
                // Measured back from the far edge: point 192 is 8 from the end and maps to pixel
                // 56.
                px[a] = hi > 0 ? spriteSize[a] - (size[a] - local[a]) / hi * border[a + 2]
                               : spriteSize[a];
            } else {
                float middle = size[a] - lo - hi;
                float spriteMiddle = spriteSize[a] - border[a] - border[a + 2];
                if (m_Type == Type::Tiled && spriteMiddle > 0 && ppu > 0)
                    px[a] = border[a] + std::fmod(local[a] - lo, spriteMiddle / ppu) * ppu;
                else
                    px[a] = border[a] + (middle > 0 ? (local[a] - lo) / middle * spriteMiddle : 0);
            }
        }
    }
    // Points outside the rect are held at the sprite's edge, so the sample does not stray into its
    // neighbours' area of the texture.
    px.x = std::clamp(px.x, 0.f, spriteSize.x);
    px.y = std::clamp(px.y, 0.f, spriteSize.y);
    return px;
}

bool ImageEx::IsRaycastLocationValid(const Vector2& screenPoint) const {
    Engine::Canvas* c = canvas();
    return IsRaycastLocationValid(screenPoint, c ? c->eventCamera() : nullptr);
}

bool ImageEx::IsRaycastLocationValid(const Vector2& screenPoint,
                                     const Engine::Camera* eventCamera) const {
    // A threshold of 0 or less turns the alpha test off and accepts the point without looking at
    // it. Alpha does not exceed 1, so a higher threshold can never be met.
    if (m_AlphaHitTestMinimumThreshold <= 0) return true;
    if (m_AlphaHitTestMinimumThreshold > 1) return false;
    const auto& s = activeSprite();
    // Without a sprite a solid quad is drawn, so the point counts as a hit.
    if (!s) return true;
    auto* rt = rectTransform();
    if (!rt) return true;
    Vector2 local;
    if (!Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint,
                                                                          eventCamera, local))
        return false;
    Rect rect = PixelAdjustedRect();
    // The local point is relative to the pivot, while `MapCoordinate` counts from the lower-left
    // corner: with pivot 0.5 and width 200, -100 becomes 0.
    local.x += rt->pivot().x * rect.width;
    local.y += rt->pivot().y * rect.height;
    Vector2 px = MapCoordinate(local, rect);
    if (!s->texture || s->texture->width() <= 0 || s->texture->height() <= 0) {
        // An image without usable texture data still takes the hit, so it goes on receiving input;
        // the error is logged on each such test.
        Engine::Debug::LogError("ImageEx " + (gameObject() ? gameObject()->name() : std::string()) +
                                ": the sprite texture cannot be read for the alpha hit test");
        return true;
    }
    // Adds the sprite's place in the texture: pixel 64 of a sprite at x 128 in a texture 512 wide
    // gives u 0.375.
    float u = (s->rect.x + px.x) / float(s->texture->width());
    float v = (s->rect.y + px.y) / float(s->texture->height());
    // An alpha equal to the threshold is a hit.
    return AlphaAt(*s->texture, u, v) >= m_AlphaHitTestMinimumThreshold;
}

}  // namespace Kiv
