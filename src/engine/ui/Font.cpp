/*
 * Caches rasterised glyphs and packs their bitmaps into shelves, which are horizontal strips of
 * one 8-bit atlas. A request runs each new character through MakeGlyph, Place, SetUVs and Blit.
 * When Place finds no room, Repack lays everything out again in a larger atlas or, at the size
 * cap, after glyphs outside the request are dropped. Each glyph keeps its bitmap, so repacking
 * rasterises nothing. Since a repack can move every glyph, listeners shared by all fonts are told
 * once, at the end of the request.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/ui/FontUtf8.h"
#include "engine/ui/GlyphServiceFreeType.h"

namespace Engine {

namespace {

// One pixel of clear space right of and below every glyph, so sampling never bleeds.
constexpr int kPadding = 1;

// A function-local static is ready on first use, even from another file's static initialiser.
std::string& BuiltinPathRef() {
    static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return path;
}

// Never destroyed: texts that outlive static destruction may still unsubscribe.
std::map<int, Font::TextureRebuiltHandler>& RebuiltListeners() {
    static auto* listeners = new std::map<int, Font::TextureRebuiltHandler>();
    return *listeners;
}

int g_nextListenerId = 1;

// Covers the C0 range, then DEL together with the C1 range.
bool IsControl(char32_t ch) {
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

int ClampSize(int size) {
    return std::clamp(size, 1, Font::kMaxFontSize);
}

}  // namespace

Font::Font(std::string name, std::unique_ptr<GlyphService> service)
    : Object(std::move(name)), _service(std::move(service)) {
    _pixels.assign(size_t(_width) * size_t(_height), 0);
}

// Empty data leaves the font without a service and logs nothing. The atlas is allocated first, so
// such a font still answers requests, with empty glyphs.
Font::Font(std::string data) : _data(std::move(data)) {
    _pixels.assign(size_t(_width) * size_t(_height), 0);
    if (_data.empty()) return;
    _service = GlyphServiceFreeType::FromMemory(std::vector<uint8_t>(_data.begin(), _data.end()));
    if (!_service) Debug::LogError("font asset holds no readable font face");
}

Font::~Font() = default;

std::shared_ptr<Font> Font::CreateFromFile(const std::string& path) {
    auto service = GlyphServiceFreeType::FromFile(path);
    if (!service) return nullptr;
    return std::make_shared<Font>(std::filesystem::path(path).stem().string(), std::move(service));
}

// Remembers the path it last tried, so a changed path causes a reload; holders of the old font
// keep it alive. After a failed load the pointer stays null and the next call tries again.
std::shared_ptr<Font> Font::GetBuiltin() {
    static std::shared_ptr<Font> builtin;
    static std::string loadedFrom;
    if (!builtin || loadedFrom != BuiltinPathRef()) {
        loadedFrom = BuiltinPathRef();
        builtin = CreateFromFile(loadedFrom);
    }
    return builtin;
}

void Font::SetBuiltinPath(std::string path) {
    BuiltinPathRef() = std::move(path);
}

const std::string& Font::BuiltinPath() {
    return BuiltinPathRef();
}

// Packs the code point into bits 0-20, the size into bits 21-36 and the style into bits 37-38.
// U+0041 at size 16 with style value 0 gives 16 * 2^21 + 65 = 33554497. The size must already be
// clamped, or large values would wrap and collide.
uint64_t Font::Key(char32_t ch, int size, FontStyle style) {
    return uint64_t(ch & 0x1FFFFF) | (uint64_t(uint32_t(size) & 0xFFFF) << 21) |
           (uint64_t(int(style) & 3) << 37);
}

// Returns a glyph even on failure, with an empty image. The caller stores it, so a character that
// cannot be rendered is not tried and logged again on each request. The result has no atlas
// position yet.
Font::Glyph Font::MakeGlyph(char32_t ch, int size, FontStyle style) {
    Glyph g;
    g.info.index = ch;
    g.info.size = size;
    g.info.style = style;
    if (IsControl(ch)) {
        // Control characters take no room; a tab advances like a space.
        if (ch == U'\t' && _service) {
            GlyphImage space;
            if (_service->RenderGlyph(U' ', size, style, space))
                g.info.advance = space.metrics.advance;
        }
        return g;
    }
    if (!_service) return g;  // no face: every glyph is empty
    if (!_service->RenderGlyph(ch, size, style, g.image)) {
        Debug::LogWarning("font " + name() + ": glyph " + std::to_string(uint32_t(ch)) +
                          " could not be rendered");
        g.image = GlyphImage{};
        return g;
    }
    const GlyphMetrics& m = g.image.metrics;
    g.info.advance = m.advance;
    g.info.minX = m.minX;
    g.info.maxX = m.maxX;
    g.info.minY = m.minY;
    g.info.maxY = m.maxY;
    // Blit reads width * height bytes, so a 10 x 12 bitmap must hold exactly 120; a shorter buffer
    // would be read past its end. The metrics are kept, so the text still advances.
    size_t expected = size_t(std::max(0, g.image.width)) * size_t(std::max(0, g.image.height));
    if (g.image.pixels.size() != expected) {
        // A bitmap that disagrees with its size is not packed.
        g.image.width = g.image.height = 0;
        g.image.pixels.clear();
    }
    return g;
}

// Only reserves room; SetUVs and Blit do the rest. An empty bitmap succeeds without using any
// space.
bool Font::Place(Glyph& g) {
    if (g.image.width <= 0 || g.image.height <= 0) {
        g.x = g.y = 0;
        return true;
    }
    int w = g.image.width + kPadding, h = g.image.height + kPadding;
    Shelf* best = nullptr;
    // Best fit: the lowest shelf that is tall enough and has width left. A 12-pixel glyph needs 13
    // with padding and prefers a shelf of 14 over one of 20, which stays free for taller glyphs.
    for (Shelf& s : _shelves) {
        if (h <= s.height && s.x + w <= _width && (!best || s.height < best->height)) best = &s;
    }
    if (best) {
        g.x = best->x;
        g.y = best->y;
        best->x += w;
        return true;
    }
    if (w > _width || _nextShelfY + h > _height) {
        // The -1 marks the glyph as unplaced, which SetUVs and Blit check. The shelves are
        // unchanged, so the caller can repack and try again.
        g.x = g.y = -1;
        return false;
    }
    // The new shelf is exactly as tall as this glyph, and its free space starts at w, just past
    // it.
    _shelves.push_back(Shelf{_nextShelfY, h, w});
    g.x = 0;
    g.y = _nextShelfY;
    _nextShelfY += h;
    return true;
}

void Font::SetUVs(Glyph& g) const {
    if (g.x < 0 || g.image.width <= 0 || g.image.height <= 0) {
        g.info.uvBottomLeft = g.info.uvBottomRight = g.info.uvTopLeft = g.info.uvTopRight =
            Vector2();
        return;
    }
    // Rows count from the top but v from the bottom, hence the subtraction. In a 256-pixel-high
    // atlas, a glyph at y = 64 with height 32 gets vTop 0.75 and vBottom 0.625. Padding stays
    // outside the coordinates.
    float u0 = float(g.x) / float(_width);
    float u1 = float(g.x + g.image.width) / float(_width);
    float vTop = 1.0f - float(g.y) / float(_height);
    float vBottom = 1.0f - float(g.y + g.image.height) / float(_height);
    g.info.uvTopLeft = {u0, vTop};
    g.info.uvTopRight = {u1, vTop};
    g.info.uvBottomLeft = {u0, vBottom};
    g.info.uvBottomRight = {u1, vBottom};
}

void Font::Blit(const Glyph& g) {
    if (g.x < 0 || g.image.width <= 0 || g.image.height <= 0) return;
    for (int row = 0; row < g.image.height; ++row) {
        const uint8_t* src = g.image.pixels.data() + size_t(row) * size_t(g.image.width);
        uint8_t* dst = _pixels.data() + size_t(g.y + row) * size_t(_width) + size_t(g.x);
        std::copy(src, src + g.image.width, dst);
    }
}

// Discards the old layout and places every stored glyph anew. Returns false if some did not fit;
// those stay stored, unplaced and with zero coordinates.
bool Font::Repack(int width, int height) {
    _width = width;
    _height = height;
    _pixels.assign(size_t(_width) * size_t(_height), 0);
    _shelves.clear();
    _nextShelfY = 0;
    // Tallest first keeps the shelves tight.
    std::vector<Glyph*> order;
    order.reserve(_glyphs.size());
    for (auto& [key, g] : _glyphs) order.push_back(&g);
    // Equal heights are ordered by code point, because the hash map's own order is arbitrary.
    std::sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) {
        if (a->image.height != b->image.height) return a->image.height > b->image.height;
        return a->info.index < b->info.index;
    });
    bool all = true;
    // Goes on after a failure, since a smaller glyph may still find room.
    for (Glyph* g : order) {
        if (!Place(*g)) all = false;
        SetUVs(*g);
        Blit(*g);
    }
    ++_version;
    return all;
}

void Font::RequestCharactersInTexture(std::u32string_view chars, int size, FontStyle style) {
    size = ClampSize(size);
    bool rebuilt = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t ch = chars[i];
        const uint64_t key = Key(ch, size, style);
        if (_glyphs.count(key)) continue;
        Glyph g = MakeGlyph(ch, size, style);
        bool placed = Place(g);
        // Doubles the smaller side, width first: 256 x 256 becomes 512 x 256, then 512 x 512, up
        // to the cap. The new glyph is not in the map yet, so Repack does not place it and it
        // needs its own Place, tried only once all older glyphs fit.
        while (!placed && (_width < _maxTextureSize || _height < _maxTextureSize)) {
            int w = _width, h = _height;
            if (w <= h && w < _maxTextureSize)
                w = std::min(w * 2, _maxTextureSize);
            else
                h = std::min(h * 2, _maxTextureSize);
            bool all = Repack(w, h);
            rebuilt = true;
            placed = all && Place(g);
        }
        if (!placed) {
            // The atlas is as large as it may be: keep only what this request needs.
            std::unordered_set<uint64_t> requested;
            // Only characters already handled are protected. A later one that is dropped here is
            // missing from the map when its turn comes and is made again.
            for (size_t j = 0; j < i; ++j) requested.insert(Key(chars[j], size, style));
            for (auto it = _glyphs.begin(); it != _glyphs.end();) {
                if (requested.count(it->first))
                    ++it;
                else
                    it = _glyphs.erase(it);
            }
            Repack(_width, _height);
            rebuilt = true;
            placed = Place(g);
            if (!placed)
                Debug::LogWarning("font " + name() + ": texture full, glyph " +
                                  std::to_string(uint32_t(ch)) + " has no texture space");
        }
        // Also runs for a glyph that found no room: it gets zero coordinates and no pixels but is
        // stored, so its advance can be read and a later repack may place it.
        SetUVs(g);
        Blit(g);
        ++_version;
        _glyphs.emplace(key, std::move(g));
    }
    if (rebuilt) {
        // A snapshot: listeners may add or remove listeners while they run.
        std::vector<TextureRebuiltHandler> handlers;
        for (auto& [id, h] : RebuiltListeners()) handlers.push_back(h);
        // A handler removed by an earlier one in this round is still called, because the copy
        // holds it.
        for (auto& h : handlers) h(*this);
    }
}

void Font::RequestCharactersInTexture(std::string_view utf8, int size, FontStyle style) {
    // The converted string is a temporary that lives until the call returns, so the view into it
    // stays valid.
    RequestCharactersInTexture(std::u32string_view(Utf8ToUtf32(utf8)), size, style);
}

bool Font::GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style) const {
    auto it = _glyphs.find(Key(ch, ClampSize(size), style));
    if (it == _glyphs.end()) {
        info = CharacterInfo{};
        return false;
    }
    info = it->second.info;
    // Reports the size asked for, not the clamped one: a query for 5000 finds the glyph made at
    // 1024 but returns size 5000 with the metrics of 1024.
    info.size = size;
    return true;
}

bool Font::RequestCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style) {
    auto it = _glyphs.find(Key(ch, ClampSize(size), style));
    if (it != _glyphs.end()) {
        info = it->second.info;
        info.size = size;
        return true;
    }
    RequestCharactersInTexture(std::u32string_view(&ch, 1), size, style);
    return GetCharacterInfo(ch, info, size, style);
}

bool Font::HasCharacter(char32_t ch) const {
    return _service && _service->HasGlyph(ch);
}

FontLineMetrics Font::GetLineMetrics(int size) {
    return _service ? _service->LineMetrics(ClampSize(size)) : FontLineMetrics{};
}

std::string Font::FamilyName() const {
    return _service ? _service->FamilyName() : std::string();
}

// Only a lower cap acts at once, by shrinking and repacking the atlas. A higher one takes effect
// when a request next runs out of room.
void Font::SetMaxTextureSize(int size) {
    _maxTextureSize = std::max(16, size);
    if (_width > _maxTextureSize || _height > _maxTextureSize) {
        Repack(std::min(_width, _maxTextureSize), std::min(_height, _maxTextureSize));
    }
}

// Ids count up and are not reused, so an old id cannot remove a newer listener.
int Font::AddTextureRebuiltListener(TextureRebuiltHandler handler) {
    int id = g_nextListenerId++;
    RebuiltListeners().emplace(id, std::move(handler));
    return id;
}

void Font::RemoveTextureRebuiltListener(int id) {
    RebuiltListeners().erase(id);
}

}  // namespace Engine
