#pragma once
// Reads the rich-text markup of Lua texts. The tags stay in the text: the parser expands the
// shorthands and returns, per character, a mask that marks the first character of every tag with
// its code and length, the tags' parameters by character index, and the assets the text needs.
// Indexes count code points of the parsed text.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv {

class KivRichTextParser {
public:
    static constexpr int RICHTEXT_MULL_BASE = 100;
    static constexpr int RICHTEXT_EMOTE_BASE = 10000;
    static constexpr int RICHTEXT_ANIM_EMOTE_BASE = 10100;
    static constexpr int RICHTEXT_RES_PATH_BASE = 10200;
    static constexpr int RICHTEXT_TERM_BASE = 10300;
    static constexpr int RICHTEXT_COLOR_BASE = 20000;
    static constexpr int RICHTEXT_LINK_BASE = 20100;
    static constexpr int RICHTEXT_UNDER_LINE_BASE = 20200;
    static constexpr int RICHTEXT_LINK_END = 20300;
    static constexpr int RICHTEXT_COLOR_END = 20400;
    static constexpr int RICHTEXT_ENTER = 20500;
    static constexpr int RICHTEXT_UNDER_END = 20600;
    static constexpr int RICHTEXT_CICON_BASE = 20700;
    static constexpr int RICHTEXT_UNKNOWN = -9999;

    static constexpr int FIXED_LEN_COLOR_BLOCK = 12;
    static constexpr int FIXED_LEN_COLOR_MORPH_BLOCK = 20;
    static constexpr int ANIM_EMOTE_IDX_BEGIN = 1;
    static constexpr int ANIM_EMOTE_IDX_END = 99;
    static constexpr int EMOTE_IDX_BEGIN = 100;
    static constexpr int EMOTE_IDX_END = 999;

    // A mask entry holds code + length, so a tag is at most this long.
    static constexpr int kMaxTagLength = RICHTEXT_MULL_BASE - 1;

    using Mask = std::vector<int>;
    using Params = std::map<int, std::string>;         // character index -> parameter (UTF-8)
    using PreloadAssets = std::map<std::string, int>;  // asset path -> asset kind

    // Asset path formats shared by every rich text; "{0}" takes the number text.
    static std::string emotePngPathFormat;
    static std::string animEmotePrefabPathFormat;
    static std::string cIconPngPathFormat;

    KivRichTextParser();
    ~KivRichTextParser();
    KivRichTextParser(const KivRichTextParser&) = delete;
    KivRichTextParser& operator=(const KivRichTextParser&) = delete;

    // The whole markup pass. The three results are fresh on every call; the parser keeps a copy
    // as its current results.
    std::u32string Parse(std::u32string_view str, Mask& mask, Params& param,
                         PreloadAssets& preLoadAsset);

    // One pattern pass over `str` (the parsed text) into the current results.
    enum class Pattern {
        EmoteByName,
        ImageByPath,
        ColorStart,
        LinkStart,
        UnderlineStart,
        LinkEnd,
        ColorEnd,
        UnderEnd,
        EmoteOrIconByNumber,
    };
    void ParseSingle(std::u32string_view str, Pattern rex, int ibase);

    const Mask& mask() const { return _mask; }
    const Params& parms() const { return _parms; }
    const PreloadAssets& preLoadAsset() const { return _preLoadAsset; }

    // 10100 for 1..99, 10000 for 100..999, else RICHTEXT_UNKNOWN.
    static int GetEmoteType(int idx);
    static bool IsPunctuation(std::u32string_view str);
    static bool IsPunctuation(std::string_view utf8);
    std::string GetLog() const { return {}; }

    // An asset path taken from a text: relative, "/"-separated, without "..", a drive, a NUL or
    // a leading "/". Texts come from other players, so nothing else may reach the loader.
    static bool IsSafeAssetPath(std::string_view path);

    // "{0}" of `format` replaced by `value`.
    static std::string FormatPath(const std::string& format, std::string_view value);

private:
    void AddPreload(const std::string& path, int kind);

    Mask _mask;
    Params _parms;
    PreloadAssets _preLoadAsset;
    void* _matchData = nullptr;  // pcre2_match_data_32
    int _droppedLongTags = 0;
};

}  // namespace Kiv
