/*
 * Turns marked-up text into a plain string with three side tables: a mask with an entry for each
 * character, parameters keyed by tag position, and asset paths to load. Parse first expands the
 * short forms, then runs nine pattern passes over that one unchanged string. Each pass writes into
 * the shared members _mask, _parms and _preLoadAsset, which Parse resets beforehand and copies out
 * at the end. Tags are not cut from the returned text; the mask entry at a tag's first character
 * holds its code plus its length. Mask and parameter positions therefore fit the returned string,
 * not the input.
 */
#include "ui/KivRichTextParser.h"

// Must stand before the include: it makes the plain pcre2_ names mean the 32-bit functions, whose
// units match char32_t. Match offsets can then index the mask directly.
#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <array>
#include <charconv>
#include <initializer_list>

#include "engine/ui/FontUtf8.h"
#include "util/Debugger.h"

namespace Kiv {

std::string KivRichTextParser::emotePngPathFormat = "Assets/Common/Emote/Statics/i{0}.png";
std::string KivRichTextParser::animEmotePrefabPathFormat =
    "Assets/Common/Emote/Prefabs/i{0}.prefab";
std::string KivRichTextParser::cIconPngPathFormat = "trunk/Assets/UI/common/icon/item/{0}.png";

namespace {

// The nine patterns, in the order the passes run. Digits are ASCII only: no UCP.
constexpr std::array<const char32_t*, 9> kPatterns = {
    U"#o\\((emote:\\d{3})\\)",
    U"#o\\((res:[^\\n]+?\\.png)\\)",
    U"#C\\(([0-9a-fA-F]{8}|[0-9a-fA-F]{16})\\)",
    U"#c\\(([^\\)]+)\\)",
    U"#u\\(\\)",
    U"#c\\(\\)",
    U"#C\\(\\)",
    U"#n",
    U"#(\\d{1,4})",
};

// Generous: the patterns are simple, so only hostile input could come near it.
constexpr uint32_t kMatchLimit = 10'000'000;

// One set of compiled patterns for all parsers. Matching only reads them; the changing match data
// belongs to each parser.
struct CompiledPatterns {
    // An entry stays null when its pattern fails to compile, and ParseSingle then skips that pass
    // while the others still run.
    std::array<pcre2_code*, 9> code{};
    pcre2_match_context* context = nullptr;

    CompiledPatterns() {
        context = pcre2_match_context_create(nullptr);
        // Past this limit a match returns an error code instead of going on, which ends that pass
        // in ParseSingle.
        pcre2_set_match_limit(context, kMatchLimit);
        for (size_t i = 0; i < kPatterns.size(); ++i) {
            int err = 0;
            PCRE2_SIZE errOffset = 0;
            code[i] = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPatterns[i]),
                                    PCRE2_ZERO_TERMINATED, 0, &err, &errOffset, nullptr);
            if (!code[i]) {
                Debugger::LogError("KivRichTextParser: pattern {0} does not compile ({1})", i, err);
                continue;
            }
            pcre2_jit_compile(code[i], PCRE2_JIT_COMPLETE);  // falls back to the interpreter
        }
    }
    ~CompiledPatterns() {
        for (pcre2_code* c : code) pcre2_code_free(c);
        pcre2_match_context_free(context);
    }
};

// Built on the first call, so the patterns exist whenever a parser is constructed, whatever the
// order of static initialisation.
const CompiledPatterns& Compiled() {
    static const CompiledPatterns patterns;
    return patterns;
}

struct Replacement {
    std::u32string_view from;
    std::u32string_view to;
};

// Replaces every occurrence of each `from`, in one left-to-right pass. The same as replacing
// them one after the other over the whole text, for each list below: every `from` starts with
// "#", no two can match at one place, and no `to` can take part in another match.
void ReplaceEach(std::u32string& s, std::initializer_list<Replacement> list) {
    size_t pos = s.find(U'#');
    if (pos == std::u32string::npos) return;
    std::u32string out;
    out.reserve(s.size() + s.size() / 4);
    size_t last = 0;
    while (pos != std::u32string::npos) {
        const Replacement* hit = nullptr;
        for (const Replacement& r : list) {
            // compare clips the range at the end of the text, so a tag cut short there is just
            // unequal.
            if (s.compare(pos, r.from.size(), r.from) == 0) {
                hit = &r;
                break;
            }
        }
        if (!hit) {
            pos = s.find(U'#', pos + 1);
            continue;
        }
        out.append(s, last, pos - last);
        out.append(hit->to);
        last = pos + hit->from.size();
        // The search resumes after the replaced text in the source, so inserted text is never
        // scanned again: "#n()" becomes "#n" once.
        pos = s.find(U'#', last);
    }
    // Every hit moves last past a non-empty tag, so zero means nothing was replaced and s can stay
    // as it is.
    if (last == 0) return;
    out.append(s, last, std::u32string::npos);
    s.swap(out);
}

// Returns views into s, which must outlive them. Empty pieces are kept and there is always at
// least one, so parts[0] is valid even for empty input.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

// The whole string must be a number that fits an int; trailing characters, an empty string or
// overflow give false.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

KivRichTextParser::KivRichTextParser() {
    Compiled();
    // Room for four offset pairs; the patterns need at most two, the whole match and one group.
    _matchData = pcre2_match_data_create(4, nullptr);
}

KivRichTextParser::~KivRichTextParser() {
    pcre2_match_data_free(static_cast<pcre2_match_data*>(_matchData));
}

// The animated range is tested first and would win if the two ranges shared a number.
int KivRichTextParser::GetEmoteType(int idx) {
    if (idx >= ANIM_EMOTE_IDX_BEGIN && idx <= ANIM_EMOTE_IDX_END) return RICHTEXT_ANIM_EMOTE_BASE;
    if (idx >= EMOTE_IDX_BEGIN && idx <= EMOTE_IDX_END) return RICHTEXT_EMOTE_BASE;
    return RICHTEXT_UNKNOWN;
}

bool KivRichTextParser::IsPunctuation(std::u32string_view str) {
    static constexpr std::u32string_view kMarks[] = {U"[", U"【", U"】", U"]",  U"~", U"!", U"！",
                                                     U"@", U"#",  U",",  U"，", U".", U"。"};
    for (auto m : kMarks)
        if (str == m) return true;
    return false;
}

bool KivRichTextParser::IsPunctuation(std::string_view utf8) {
    // The temporary UTF-32 string lives until the call returns, so the view stays valid.
    return IsPunctuation(std::u32string_view(Engine::Utf8ToUtf32(utf8)));
}

// Accepts only relative paths with forward slashes: a leading slash, a drive letter, a backslash,
// a NUL or a parent step is refused.
bool KivRichTextParser::IsSafeAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\0') != std::string_view::npos) return false;
    if (path.find('\\') != std::string_view::npos) return false;
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return false;
    // Only a whole segment counts: "ui/../x.png" is refused, while "ui/a..png" passes.
    for (std::string_view segment : Split(path, '/'))
        if (segment == "..") return false;
    return true;
}

std::string KivRichTextParser::FormatPath(const std::string& format, std::string_view value) {
    return Format(format, value);
}

void KivRichTextParser::AddPreload(const std::string& path, int kind) {
    _preLoadAsset.emplace(path, kind);  // an existing path keeps its first kind
}

// Finds each match of one pattern from left to right and records it at its first character. The
// base picks how the captured text is treated. Passes do not know of each other: in "#c(#12)" the
// link is marked at 0 with length 7, and the number at 3 with length 3.
void KivRichTextParser::ParseSingle(std::u32string_view str, Pattern rex, int ibase) {
    const CompiledPatterns& compiled = Compiled();
    pcre2_code* code = compiled.code[size_t(rex)];
    if (!code) return;
    if (_mask.size() < str.size()) _mask.resize(str.size(), 0);
    auto* md = static_cast<pcre2_match_data*>(_matchData);
    // An empty view may have a null data pointer, so a real one-element buffer stands in for it.
    static const char32_t kEmpty[1] = {0};
    auto subject = reinterpret_cast<PCRE2_SPTR>(str.empty() ? kEmpty : str.data());
    size_t offset = 0;
    while (offset <= str.size()) {
        int rc = pcre2_match(code, subject, str.size(), offset, 0, md, compiled.context);
        if (rc < 0) {
            if (rc != PCRE2_ERROR_NOMATCH)
                Debugger::LogWarning("KivRichTextParser: pattern {0} stopped ({1})", int(rex), rc);
            return;
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
        size_t start = ov[0], end = ov[1];
        size_t groupStart = start, groupEnd = end;
        // Patterns without a group, such as "#u()", give a count of 1, and the whole tag becomes
        // the parameter.
        if (rc >= 2 && ov[2] != PCRE2_UNSET) {
            groupStart = ov[2];
            groupEnd = ov[3];
        }
        // Advanced before the checks below, since their continue statements would otherwise find
        // the same match again. The start + 1 keeps an empty match from looping for ever.
        offset = end > start ? end : start + 1;
        int length = int(end - start);
        if (length > kMaxTagLength) {
            // The mask cannot hold the length (it would spill into the code): plain text.
            ++_droppedLongTags;
            continue;
        }

        std::string value = Engine::Utf32ToUtf8(str.substr(groupStart, groupEnd - groupStart));
        int written = ibase;
        auto addEmote = [this](const std::string& digits, int n) {
            if (n >= ANIM_EMOTE_IDX_BEGIN && n <= ANIM_EMOTE_IDX_END)
                AddPreload(FormatPath(animEmotePrefabPathFormat, digits), RICHTEXT_ANIM_EMOTE_BASE);
            else
                AddPreload(FormatPath(emotePngPathFormat, digits), RICHTEXT_EMOTE_BASE);
        };
        if (ibase == RICHTEXT_EMOTE_BASE) {
            auto parts = Split(value, ':');
            // The piece is a view into value itself, so it is copied to a new string before value
            // is overwritten. "emote:012" gives "012", and the leading zero is kept for the path.
            value = std::string(parts.size() >= 2 ? parts[1] : parts[0]);
            int n = 0;
            if (!ParseInt(value, n)) continue;
            addEmote(value, n);
            written = RICHTEXT_EMOTE_BASE;
        } else if (ibase == RICHTEXT_RES_PATH_BASE) {
            auto parts = Split(value, ':');
            value = std::string(parts.size() >= 2 ? parts[1] : parts[0]);
            if (!IsSafeAssetPath(value)) {
                Debugger::LogError("KivRichTextParser: asset path refused: {0}", value);
                // Leaves before the mask and parameter are written, so a refused path adds neither
                // a mark nor a preload.
                continue;
            }
            AddPreload(value, RICHTEXT_RES_PATH_BASE);
            written = RICHTEXT_RES_PATH_BASE;
        } else if (ibase == RICHTEXT_CICON_BASE) {
            int n = 0;
            if (!ParseInt(value, n)) continue;
            // Numbers below 1000 are emotes and the rest are icons. "#7" is padded to "007" to fit
            // the three-digit emote names, while "#1234" fills the icon path unchanged.
            if (n < 1000) {
                if (n < 10)
                    value = "00" + std::to_string(n);
                else if (n < 100)
                    value = "0" + std::to_string(n);
                addEmote(value, n);
                written = RICHTEXT_EMOTE_BASE;
            } else {
                AddPreload(FormatPath(cIconPngPathFormat, value), RICHTEXT_CICON_BASE);
                written = RICHTEXT_CICON_BASE;
            }
        }
        // Code and length share one number: "#C(FF0000FF)" stores the colour base plus 12. This
        // works only while the length stays within kMaxTagLength.
        _mask[start] = written + length;
        _parms[int(start)] = std::move(value);
    }
}

std::u32string KivRichTextParser::Parse(std::u32string_view str, Mask& mask, Params& param,
                                        PreloadAssets& preLoadAsset) {
    std::u32string s(str);
    // "#r()" is tried before "#r", as replacing all of one before the other does.
    ReplaceEach(s, {{U"#r()", U"\n"}, {U"#r", U"\n"}, {U"#n()", U"#n"}});
    // The text now always ends with a line break, so even empty input yields one character.
    s.push_back(U'\n');
    // The colour names become ordinary colour tags, which the ColorStart pass picks up. This has
    // to happen before the mask is sized, because "#R" grows from 2 to 12 characters and shifts
    // all that follows.
    ReplaceEach(s, {{U"#R", U"#C(FF0000FF)"},
                    {U"#G", U"#C(81d371FF)"},
                    {U"#B", U"#C(5acad1FF)"},
                    {U"#Y", U"#C(FFFF00FF)"},
                    {U"#W", U"#C(fbf7dcFF)"},
                    {U"#P", U"#C(a796afFF)"},
                    {U"#black", U"#C(000000FF)"},
                    {U"#cyan", U"#C(00FFFFFF)"}});

    _mask.assign(s.size(), 0);
    _parms.clear();
    _preLoadAsset.clear();
    _droppedLongTags = 0;
    ParseSingle(s, Pattern::EmoteByName, RICHTEXT_EMOTE_BASE);
    ParseSingle(s, Pattern::ImageByPath, RICHTEXT_RES_PATH_BASE);
    ParseSingle(s, Pattern::ColorStart, RICHTEXT_COLOR_BASE);
    ParseSingle(s, Pattern::LinkStart, RICHTEXT_LINK_BASE);
    ParseSingle(s, Pattern::UnderlineStart, RICHTEXT_UNDER_LINE_BASE);
    ParseSingle(s, Pattern::LinkEnd, RICHTEXT_LINK_END);
    ParseSingle(s, Pattern::ColorEnd, RICHTEXT_COLOR_END);
    ParseSingle(s, Pattern::UnderEnd, RICHTEXT_UNDER_END);
    // The icon base here only selects the number branch; the code written may still be the emote
    // one.
    ParseSingle(s, Pattern::EmoteOrIconByNumber, RICHTEXT_CICON_BASE);
    if (_droppedLongTags > 0)
        Debugger::LogWarning(
            "KivRichTextParser: {0} tag(s) longer than {1} characters shown as text",
            _droppedLongTags, kMaxTagLength);

    mask = _mask;
    param = _parms;
    preLoadAsset = _preLoadAsset;
    return s;
}

}  // namespace Kiv
