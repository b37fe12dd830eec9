// The rich-text markup parser on arbitrary bytes (chat texts come from other players): it must
// never crash, and its mask must always describe tags that lie inside the parsed text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontUtf8.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/GlyphServiceFixed.h"
#include "ui/KivAssetIdentify.h"
#include "ui/KivRichText.h"
#include "ui/UIResources.h"
#include "ui/KivRichTextParser.h"

namespace {

// The shorthand expansion as the markup defines it: each replacement over the whole text, in
// order. The parser does it in fewer passes; the result must be the same.
std::u32string ExpandOneByOne(std::u32string s) {
    auto replaceAll = [&s](std::u32string_view from, std::u32string_view to) {
        std::u32string out;
        size_t last = 0, pos;
        while ((pos = s.find(from, last)) != std::u32string::npos) {
            out.append(s, last, pos - last);
            out.append(to);
            last = pos + from.size();
        }
        out.append(s, last, std::u32string::npos);
        s = out;
    };
    replaceAll(U"#r()", U"\n");
    replaceAll(U"#r", U"\n");
    replaceAll(U"#n()", U"#n");
    s.push_back(U'\n');
    replaceAll(U"#R", U"#C(FF0000FF)");
    replaceAll(U"#G", U"#C(81d371FF)");
    replaceAll(U"#B", U"#C(5acad1FF)");
    replaceAll(U"#Y", U"#C(FFFF00FF)");
    replaceAll(U"#W", U"#C(fbf7dcFF)");
    replaceAll(U"#P", U"#C(a796afFF)");
    replaceAll(U"#black", U"#C(000000FF)");
    replaceAll(U"#cyan", U"#C(00FFFFFF)");
    return s;
}

// The layout and drawing of the same text: lines, quads and links stay finite and inside the
// text's count, the mesh holds the glyphs' quads and the placed assets are shown.
void LayOut(const uint8_t* data, size_t size) {
    using RT = Kiv::KivRichText;
    static Engine::Runtime runtime;
    static std::shared_ptr<RT> rt = [] {
        auto r = Engine::GameObject::Create("text")->AddComponent<RT>();
        r->set_font(
            std::make_shared<Engine::Font>("Fixed", std::make_unique<Engine::GlyphServiceFixed>()));
        // The tags' assets, as the resource manager would serve them.
        static auto sprite = [] {
            auto sp = std::make_shared<Engine::Sprite>();
            sp->rect = {0, 0, 30, 40};
            return sp;
        }();
        static auto emote = [] {
            auto t = Engine::RectTransform::CreateGameObject("emote");
            Engine::RectTransform::Of(t.get())->set_sizeDelta({30, 40});
            t->SetActive(false);
            return t;
        }();
        // Every asset is there, so the layout meets them all (and nothing is logged).
        Kiv::UIResources::loader().raw = [](const std::string&, const Engine::AssetType&) {
            return std::shared_ptr<Engine::Object>(sprite);
        };
        Kiv::UIResources::loader().spawn = [](const std::string&) {
            return Engine::Instantiate(*emote);
        };
        return r;
    }();
    if (size == 0) return;
    // The first byte picks the settings.
    uint8_t s = data[0];
    rt->SetRectSize(float(5 + (s & 0x3F) * 7), float(20 + (s >> 4) * 15));
    rt->set_WordBreak(s & 1);
    rt->set_horizontalOverflow(RT::HorizontalWrapMode(s >> 7));
    rt->set_verticalOverflow(RT::VerticalWrapMode((s >> 6) & 1));
    rt->set_alignment(RT::TextAnchor(s % 9));
    rt->set_offCharX(float(s & 3));
    rt->set_isNeedOutLine((s >> 5) & 1);
    rt->set_text(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    size_t glyphs = 0, assets = 0;
    for (const auto& line : rt->lines()) {
        glyphs += line->charDatas.size();
        assets += line->assetDatas.size();
        if (!(line->height >= 0) || !(line->width >= 0)) std::abort();
    }
    // At most one glyph per character, plus two underline runs per line.
    if (glyphs + assets > rt->parsedText().size() + 2 * rt->lines().size()) std::abort();

    // Two frames: the mesh is built late in the first, the assets are shown in the second.
    runtime.Step(1.0 / 30);
    runtime.Step(1.0 / 30);
    // A quad per glyph (five with the outline), finite, its triangles within it.
    const auto& vertices = rt->mesh().vertices();
    const auto& indices = rt->mesh().indices();
    if (vertices.size() < 4 * glyphs || vertices.size() > 20 * glyphs || vertices.size() % 4 != 0 ||
        indices.size() * 4 != vertices.size() * 6)
        std::abort();
    for (int i : indices)
        if (i < 0 || size_t(i) >= vertices.size()) std::abort();
    for (const auto& v : vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) std::abort();
    // Each placed asset is shown once.
    size_t shown = 0;
    for (const auto& mark : rt->gameObject()->GetComponentsInChildren<Kiv::KivAssetIdentify>(true))
        shown += !mark->gameObject()->IsDestroyed();
    if (shown != assets) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using P = Kiv::KivRichTextParser;
    static P parser;
    static const std::set<int> kCodes = {
        P::RICHTEXT_EMOTE_BASE, P::RICHTEXT_RES_PATH_BASE,   P::RICHTEXT_COLOR_BASE,
        P::RICHTEXT_LINK_BASE,  P::RICHTEXT_UNDER_LINE_BASE, P::RICHTEXT_LINK_END,
        P::RICHTEXT_COLOR_END,  P::RICHTEXT_UNDER_END,       P::RICHTEXT_CICON_BASE};
    std::u32string text =
        Engine::Utf8ToUtf32(std::string_view(reinterpret_cast<const char*>(data), size));
    P::Mask mask;
    P::Params params;
    P::PreloadAssets preload;
    std::u32string parsed = parser.Parse(text, mask, params, preload);
    if (parsed.empty() || parsed.back() != U'\n' || mask.size() != parsed.size()) std::abort();
    if (parsed != ExpandOneByOne(text)) std::abort();
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == 0) continue;
        int code = mask[i] / P::RICHTEXT_MULL_BASE * P::RICHTEXT_MULL_BASE;
        int len = mask[i] % P::RICHTEXT_MULL_BASE;
        if (!kCodes.count(code) || len < 2 || i + size_t(len) > parsed.size()) std::abort();
        if (!params.count(int(i))) std::abort();
    }
    for (const auto& [index, value] : params)
        if (index < 0 || size_t(index) >= mask.size() || mask[size_t(index)] == 0) std::abort();
    for (const auto& [path, kind] : preload)
        if (kind == P::RICHTEXT_RES_PATH_BASE && !P::IsSafeAssetPath(path)) std::abort();
    LayOut(data, size);
    return 0;
}
