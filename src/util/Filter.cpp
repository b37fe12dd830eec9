/*
 * Masks or detects text by regular expressions, either one given pattern or the configured lists.
 * Everything ends in Replace or IsMatch, which convert UTF-8 to UTF-16, fetch the compiled pattern
 * from a shared cache and run PCRE2 under work limits. A pattern that does not compile, or a match
 * that fails or exceeds a limit, raises RegexError rather than passing the text through.
 */
#include "util/Filter.h"

// Must stand before the include: it makes PCRE2's generic names mean the 16-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "util/Debugger.h"
#include "util/Utf8Text.h"

namespace Kiv {

// Patterns are kept as text and compiled on first use, so a bad one raises when it is applied, not
// when it is added.
std::vector<std::string> Filter::regexList;
std::vector<std::string> Filter::regexChatList;
// These limits are read at the start of each match, so a change takes effect from the next one.
// They bound patterns that backtrack heavily; the heap limit of 16384 KiB is 16 MiB.
uint32_t Filter::matchLimit = 200000;
uint32_t Filter::depthLimit = 2000;
uint32_t Filter::heapLimitKiB = 16384;

namespace {

// Owns the compiled code. A failed compile is kept as well, with null code and its error, so a bad
// pattern is compiled and logged once while it stays cached.
struct Compiled {
    pcre2_code* code = nullptr;
    std::string error;  // set when the pattern does not compile
    ~Compiled() {
        if (code) pcre2_code_free(code);
    }
};

constexpr size_t kMaxCached = 4096;

std::mutex g_cacheMutex;
std::unordered_map<std::string, std::shared_ptr<Compiled>> g_cache;

PCRE2_SPTR16 Ptr(const std::u16string& s) {
    return reinterpret_cast<PCRE2_SPTR16>(s.data());
}

std::string ErrorText(int code) {
    PCRE2_UCHAR16 buf[256];
    int n = pcre2_get_error_message(code, buf, 256);
    // A negative result means the code is unknown or its text did not fit, so the bare number is
    // used instead.
    if (n < 0) return "error " + std::to_string(code);
    return Utf8Text::FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(buf), size_t(n)));
}

uint32_t CompileOptions(int32_t options) {
    // Refused up front, because matching left to right could find different text. Get stores
    // nothing in this case, so each such call throws again.
    if (options & int32_t(RegexOptions::RightToLeft))
        throw RegexError("right-to-left matching is not supported");
    // The scripts' dialect: \uXXXX escapes, and \d \w \s \b by Unicode properties (unless the
    // ECMAScript option asks for the ASCII meaning).
    uint32_t o = PCRE2_ALT_BSUX;
    // PCRE2_UTF is not among the flags, so matching counts UTF-16 units: an emoji stored as a
    // surrogate pair is two, and "." replaces it twice.
    if (!(options & int32_t(RegexOptions::ECMAScript))) o |= PCRE2_UCP;
    if (options & int32_t(RegexOptions::IgnoreCase)) o |= PCRE2_CASELESS;
    if (options & int32_t(RegexOptions::Multiline)) o |= PCRE2_MULTILINE;
    if (options & int32_t(RegexOptions::ExplicitCapture)) o |= PCRE2_NO_AUTO_CAPTURE;
    if (options & int32_t(RegexOptions::Singleline)) o |= PCRE2_DOTALL;
    if (options & int32_t(RegexOptions::IgnorePatternWhitespace)) o |= PCRE2_EXTENDED;
    return o;
}

std::shared_ptr<Compiled> Get(const std::string& pattern, int32_t options) {
    // The separator keeps keys apart: options 1 with "2a" and options 12 with "a" would otherwise
    // both read "12a".
    std::string key = std::to_string(options) + '\x01' + pattern;
    std::lock_guard lock(g_cacheMutex);
    auto it = g_cache.find(key);
    if (it != g_cache.end()) return it->second;
    auto entry = std::make_shared<Compiled>();
    std::u16string p = Utf8Text::ToUtf16(pattern);
    int err = 0;
    PCRE2_SIZE offset = 0;
    entry->code = pcre2_compile(Ptr(p), p.size(), CompileOptions(options), &err, &offset, nullptr);
    if (!entry->code) {
        // The offset counts UTF-16 units of the pattern, not bytes of its UTF-8 text.
        entry->error = "invalid pattern \"" + pattern + "\" at " + std::to_string(offset) + ": " +
                       ErrorText(err);
        Debugger::LogError("Filter: {0}", entry->error);
    }
    // A full cache is emptied at once, which bounds its size. Entries in use elsewhere survive
    // through their callers' shared pointers.
    if (g_cache.size() >= kMaxCached) g_cache.clear();
    g_cache.emplace(std::move(key), entry);
    return entry;
}

// Built for one match and freed by its destructor, also when Fail throws.
struct MatchContext {
    pcre2_match_context* ctx;
    MatchContext() : ctx(pcre2_match_context_create(nullptr)) {
        if (!ctx) throw std::bad_alloc();
        pcre2_set_match_limit(ctx, Filter::matchLimit);
        pcre2_set_depth_limit(ctx, Filter::depthLimit);
        pcre2_set_heap_limit(ctx, Filter::heapLimitKiB);
    }
    ~MatchContext() { pcre2_match_context_free(ctx); }
};

[[noreturn]] void Fail(const std::string& pattern, int rc) {
    std::string why =
        rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT
            ? "stopped at its match limit"
            : "failed";
    std::string message = "pattern \"" + pattern + "\" " + why + ": " + ErrorText(rc);
    Debugger::LogWarning("Filter: {0}", message);
    throw RegexError(message);
}

const Compiled& Usable(const std::shared_ptr<Compiled>& c) {
    if (!c->code) throw RegexError(c->error);
    return *c;
}

// Each pattern works on the previous result, so order matters. With "ab" then "\*c" and the
// replacement "*", "abc" becomes "*c" and then "*".
std::string MaskAll(const std::vector<std::string>& list, const std::string& text,
                    const std::string& replacement) {
    std::string out = text;
    for (const auto& pattern : list) out = Filter::Replace(out, pattern, replacement, 0, nullptr);
    return out;
}

// An empty list accepts every text. The first match ends the loop, so later patterns are not even
// compiled.
bool NoneMatches(const std::vector<std::string>& list, const std::string& text) {
    for (const auto& pattern : list)
        if (Filter::IsMatch(text, pattern, 0)) return false;
    return true;
}

}  // namespace

void Filter::AddPattern(const std::string& pattern) {
    regexList.push_back(pattern);
}
void Filter::AddChatPattern(const std::string& pattern) {
    regexChatList.push_back(pattern);
}

// Compiled forms stay in the cache, so adding the same patterns again can reuse them.
void Filter::Clear() {
    regexList.clear();
    regexChatList.clear();
}

std::string Filter::FilterStringInConfig(const std::string& text, const std::string& replacement) {
    return MaskAll(regexList, text, replacement);
}

std::string Filter::FilterChatStringInConfig(const std::string& text,
                                             const std::string& replacement) {
    return MaskAll(regexChatList, text, replacement);
}

bool Filter::IsValidStringInConfig(const std::string& text) {
    return NoneMatches(regexList, text);
}

bool Filter::IsValidChatStringInConfig(const std::string& text) {
    return NoneMatches(regexChatList, text);
}

std::string Filter::FilteString(const std::string& text, const std::string& pattern,
                                const std::string& replacement, int32_t options) {
    return Replace(text, pattern, replacement, options, nullptr);
}

std::string Filter::FilterChatString(const std::string& text, const std::string& pattern,
                                     const std::string& replacement, int32_t options) {
    return Replace(text, pattern, replacement, options, nullptr);
}

// The replacement is a PCRE2 template: "$1" inserts group 1 and "$$" a dollar sign, while a
// malformed one ends in Fail.
std::string Filter::Replace(const std::string& text, const std::string& pattern,
                            const std::string& replacement, int32_t options, bool* matched) {
    // The local shared pointer must outlive c, since another thread may empty the cache during the
    // match.
    auto entry = Get(pattern, options);
    const Compiled& c = Usable(entry);
    std::u16string subject = Utf8Text::ToUtf16(text);
    std::u16string repl = Utf8Text::ToUtf16(replacement);
    MatchContext mc;
    // A first guess that avoids a second pass unless the text grows noticeably. Twenty "a" each
    // replaced by "**" need 41 units with the closing zero, but only 36 are here.
    std::u16string out(subject.size() + 16, u'\0');
    PCRE2_SIZE outLen = out.size();
    uint32_t flags = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    auto* outPtr = reinterpret_cast<PCRE2_UCHAR16*>(out.data());
    int rc = pcre2_substitute(c.code, Ptr(subject), subject.size(), 0, flags, nullptr, mc.ctx,
                              Ptr(repl), repl.size(), outPtr, &outLen);
    if (rc == PCRE2_ERROR_NOMEMORY) {
        // The overflow flag made the failed call report the full size needed, closing zero
        // included, so the second call has room.
        out.assign(outLen, u'\0');
        outPtr = reinterpret_cast<PCRE2_UCHAR16*>(out.data());
        rc = pcre2_substitute(c.code, Ptr(subject), subject.size(), 0, flags, nullptr, mc.ctx,
                              Ptr(repl), repl.size(), outPtr, &outLen);
    }
    if (rc < 0) Fail(pattern, rc);
    // A result of zero or more is the number of replacements; after a failure the caller's flag is
    // left unset.
    if (matched) *matched = rc > 0;
    if (rc == 0) return text;  // untouched, byte for byte
    // On success outLen excludes the closing zero, so this cuts off the zero and the unused space.
    out.resize(outLen);
    return Utf8Text::FromUtf16(out);
}

bool Filter::IsMatch(const std::string& text, const std::string& pattern, int32_t options) {
    auto entry = Get(pattern, options);
    const Compiled& c = Usable(entry);
    std::u16string subject = Utf8Text::ToUtf16(text);
    MatchContext mc;
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(c.code, nullptr);
    if (!md) throw std::bad_alloc();
    int rc = pcre2_match(c.code, Ptr(subject), subject.size(), 0, 0, md, mc.ctx);
    // Freed before the result is examined, because Fail throws and would leak it.
    pcre2_match_data_free(md);
    // No match is also a negative code, so it must be handled before the failure check.
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) Fail(pattern, rc);
    return true;
}

// Counts failed patterns too, and a pattern used with two option sets counts twice.
size_t Filter::CachedPatternCount() {
    std::lock_guard lock(g_cacheMutex);
    return g_cache.size();
}

}  // namespace Kiv
