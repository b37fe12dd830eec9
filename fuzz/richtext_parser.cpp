// The rich-text markup parser on arbitrary bytes (chat texts come from other players): it must
// never crash, and its mask must always describe tags that lie inside the parsed text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "engine/ui/FontUtf8.h"
#include "ui/KivRichTextParser.h"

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
    return 0;
}
