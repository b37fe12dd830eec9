/*
 * Turns numbers, text and dates into strings by pattern, rounds doubles, and converts between tick
 * counts and calendar dates. FormatComposite finds the placeholders and hands each argument its
 * pattern; FormatArg::ToString passes numbers on to FormatNumber, which reads them into a Decimal
 * and then follows a one-letter standard pattern or, failing that, CustomText. Number patterns
 * round the decimal digits rather than the binary value, and they round before taking digits out,
 * because a carry can move the exponent. The date functions count days from 0001-01-01 and work in
 * integers throughout. Nothing is remembered from one call to the next.
 */
#include "util/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Kiv {

namespace {

// A decimal number: 0.digits x 10^exponent, digits without leading or trailing zeros ("" is 0).
struct Decimal {
    // The value 12.5 is digits "125" with exponent 2, and 0.05 is digits "5" with exponent -1. The
    // sign is held apart, so code that rounds a value to zero must also clear it or "-0" would be
    // written.
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }

    // Restores the form without outer zeros. A leading zero holds a place, so dropping it lowers
    // the exponent: "0012" with exponent 3 becomes "12" with exponent 1, both 1.2. Trailing zeros
    // add nothing and go without any adjustment.
    void Trim() {
        size_t first = digits.find_first_not_of('0');
        // Reached for an empty string as well as for all zeros; zero is given exponent 0 so that
        // IntegerDigits yields nothing for it.
        if (first == std::string::npos) {
            digits.clear();
            exponent = 0;
            return;
        }
        digits.erase(0, first);
        exponent -= int(first);
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
    }

    // Keeps `count` significant digits, rounding half away from zero.
    void RoundToDigits(int count) {
        if (count < 0) count = 0;
        if (size_t(count) >= digits.size()) return;
        // Only the first dropped digit decides, which is enough for rounding half away from zero;
        // the sign plays no part.
        bool up = digits[size_t(count)] >= '5';
        digits.resize(size_t(count));
        if (up) {
            int i = count - 1;
            while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
            // The carry ran past the first digit, so the number gains a place: 9.99 kept to two
            // digits goes from "99" to "00", then "100" with exponent 2, which Trim shortens to
            // "1", that is 10. A count of 0 comes here too, so 0.6 becomes 1.
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            } else {
                ++digits[size_t(i)];
            }
        }
        Trim();
    }

    // Keeps `decimals` digits after the decimal point.
    void RoundToDecimals(int decimals) {
        int keep = exponent + decimals;
        // The value is then below a tenth of the last kept place, so it can't round up. A keep of
        // exactly 0 still can: 0.005 at two decimals has exponent -2 and becomes 0.01.
        if (keep < 0) {
            digits.clear();
            exponent = 0;
            return;
        }
        RoundToDigits(keep);
    }

    // Positions outside the stored digits read as '0', on either side. The callers rely on this
    // for trimmed trailing zeros and for the zeros after the point in small values.
    char DigitAt(int position) const {  // position 0 is the first digit after "0."
        return position >= 0 && size_t(position) < digits.size() ? digits[size_t(position)] : '0';
    }

    // Empty for values below 1; a caller that wants a "0" there must add it.
    std::string IntegerDigits() const {
        std::string s;
        for (int i = 0; i < exponent; ++i) s += DigitAt(i);
        return s;
    }

    // For 0.05 the exponent is -1, so two digits are read at positions -1 and 0 and give "05".
    // Digits past `count` are cut off, not rounded, so round first.
    std::string FractionDigits(int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) s += DigitAt(exponent + i);
        return s;
    }
};

Decimal FromUnsigned(uint64_t v, bool negative) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(v);
    // The exponent must be taken before Trim: 1200 has four digits and exponent 4, and keeps that
    // exponent when the digits shrink to "12".
    d.exponent = int(d.digits.size());
    d.Trim();
    if (d.IsZero()) d.negative = false;
    return d;
}

Decimal FromSigned(int64_t v) {
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude doesn't
    // fit in int64_t.
    uint64_t magnitude = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    return FromUnsigned(magnitude, v < 0);
}

// Reads the digits back from scientific text with `precision` significant digits. This removes
// binary noise before any later rounding: 2.675 is stored slightly too low, but arrives as "2675"
// and so rounds to 2.68 at two decimals. Expects a finite value.
Decimal FromDouble(double v, int precision) {
    Decimal d;
    d.negative = std::signbit(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(v));
    // "d.ddde+XX"
    char* e = std::strchr(buf, 'e');
    int exp10 = e ? std::atoi(e + 1) : 0;
    for (char* p = buf; p != e && *p; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    // Scientific text has one digit before the point, while Decimal has none, hence the extra 1:
    // 1234.5 prints with exponent 3 and is stored with exponent 4.
    d.exponent = exp10 + 1;
    d.Trim();
    if (d.IsZero()) d.negative = false;
    return d;
}

// Expects bare digits without a sign. A comma follows a digit when the number of digits still to
// come is a multiple of three, so "1234567" gives "1,234,567".
std::string GroupThousands(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        out += digits[i];
        size_t left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

std::string GeneralText(double v, int precision) {
    if (!std::isfinite(v)) return NonFinite(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    std::string s = buf;
    size_t e = s.find('e');
    if (e != std::string::npos) s[e] = 'E';
    if (s == "-0") s = "0";
    return s;
}

// Tries 15 digits and reads them back; if that isn't the same double, 17 digits are used, which
// are enough to identify any double. So 0.1 stays "0.1", while 0.1 + 0.2 needs
// "0.30000000000000004".
std::string RoundTripText(double v) {
    if (!std::isfinite(v)) return NonFinite(v);
    std::string s = GeneralText(v, 15);
    if (std::strtod(s.c_str(), nullptr) != v) s = GeneralText(v, 17);
    return s;
}

// Parses "<letter><digits>" standard specifications; -1 precision when none is given.
bool ParseStandard(std::string_view spec, char& letter, int& precision) {
    // One letter and at most two digits, so the precision stays within 0..99. A true result says
    // only that the shape fits; FormatNumber decides whether the letter is known.
    if (spec.empty() || spec.size() > 3) return false;
    char c = spec[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    precision = -1;
    if (spec.size() > 1) {
        precision = 0;
        for (char d : spec.substr(1)) {
            if (d < '0' || d > '9') return false;
            precision = precision * 10 + (d - '0');
        }
    }
    letter = c;
    return true;
}

std::string Signed(const Decimal& d, std::string body) {
    return d.negative ? "-" + body : body;
}

std::string FixedText(Decimal d, int decimals, bool grouped) {
    d.RoundToDecimals(decimals);
    // Rounding can leave nothing of a small negative value: -0.001 at two decimals is written
    // "0.00", without a sign.
    if (d.IsZero()) d.negative = false;
    std::string whole = d.IntegerDigits();
    if (whole.empty()) whole = "0";
    if (grouped) whole = GroupThousands(whole);
    if (decimals > 0) whole += "." + d.FractionDigits(decimals);
    return Signed(d, whole);
}

std::string ScientificText(Decimal d, int decimals, bool upper, int minExponentDigits,
                           bool trimZeros) {
    // Rounding comes before the exponent is read, as it may raise it: 9.99 with one decimal
    // becomes "1.0E+001".
    d.RoundToDigits(decimals + 1);
    int exp10 = d.IsZero() ? 0 : d.exponent - 1;
    std::string mant(1, d.DigitAt(0));
    std::string frac;
    for (int i = 1; i <= decimals; ++i) frac += d.DigitAt(i);
    if (trimZeros)
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
    if (!frac.empty()) mant += "." + frac;
    std::string ex = std::to_string(std::abs(exp10));
    while (int(ex.size()) < minExponentDigits) ex.insert(ex.begin(), '0');
    mant += upper ? 'E' : 'e';
    mant += exp10 < 0 ? '-' : '+';
    return Signed(d, mant + ex);
}

// ---- custom numeric formats ------------------------------------------------------------

struct Token {
    enum Kind { Literal, IntDigit, FracDigit, Point } kind;
    std::string text;  // literal text
    char placeholder = '0';
};

// What ParseSection learns about one pattern section. For "#,##0.#" it holds intDigits 4, minInt
// 1, fracDigits 1, minFrac 0 and grouping set. CustomText needs these totals before it writes the
// first token.
struct Section {
    std::vector<Token> tokens;
    int intDigits = 0, fracDigits = 0;
    int minInt = 0, minFrac = 0;
    bool grouping = false;
    int scale = 0;  // power of ten applied to the value (percent +2, trailing comma -3)
    bool hasPoint = false;
};

// Cuts at semicolons that are neither quoted nor escaped, and leaves quotes and backslashes in
// place for ParseSection, whose quoting rules must stay the same as here. The result has at least
// one entry, possibly empty, and its views point into `spec`.
std::vector<std::string_view> SplitSections(std::string_view spec) {
    std::vector<std::string_view> out;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < spec.size(); ++i) {
        char c = spec[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out.push_back(spec.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(spec.substr(start));
    return out;
}

Section ParseSection(std::string_view spec) {
    Section s;
    auto literal = [&](std::string text) {
        if (!s.tokens.empty() && s.tokens.back().kind == Token::Literal)
            s.tokens.back().text += text;
        else
            s.tokens.push_back({Token::Literal, std::move(text)});
    };
    int firstZeroInt = -1;
    // What a comma means depends on what follows it. A digit placeholder turns on grouping; the
    // point or the end of the section makes it divide by 1000. With "0,," both commas divide, the
    // scale is -6 and 1234567 is written "1".
    bool pendingComma = false;
    for (size_t i = 0; i < spec.size(); ++i) {
        char c = spec[i];
        if (c == '\\') {
            if (i + 1 < spec.size()) literal(std::string(1, spec[++i]));
        } else if (c == '\'' || c == '"') {
            size_t end = spec.find(c, i + 1);
            // An unclosed quote runs to the end of the section.
            if (end == std::string_view::npos) end = spec.size();
            literal(std::string(spec.substr(i + 1, end - i - 1)));
            i = end;
        } else if (c == '0' || c == '#') {
            if (s.hasPoint) {
                s.tokens.push_back({Token::FracDigit, {}, c});
                ++s.fracDigits;
                // The last '0' after the point sets how many decimals are kept, so "0.0#0" keeps
                // all three.
                if (c == '0') s.minFrac = s.fracDigits;
            } else {
                if (pendingComma) s.grouping = true;
                pendingComma = false;
                if (c == '0' && firstZeroInt < 0) firstZeroInt = s.intDigits;
                s.tokens.push_back({Token::IntDigit, {}, c});
                ++s.intDigits;
            }
        } else if (c == '.') {
            if (!s.hasPoint) {
                s.hasPoint = true;
                if (pendingComma) s.scale -= 3;
                pendingComma = false;
                s.tokens.push_back({Token::Point, {}});
            }
        } else if (c == ',') {
            // Commas before the first digit placeholder or after the point have no effect and are
            // not written.
            if (!s.hasPoint && s.intDigits > 0) {
                if (pendingComma) s.scale -= 3;
                pendingComma = true;
            }
        } else if (c == '%') {
            s.scale += 2;
            literal("%");
        } else {
            literal(std::string(1, c));
        }
    }
    if (pendingComma) s.scale -= 3;
    // Counts from the first '0' up to the point, so '#' placeholders after it also force a digit:
    // "#0#" has a minimum of 2.
    s.minInt = firstZeroInt < 0 ? 0 : s.intDigits - firstZeroInt;
    return s;
}

std::string CustomText(Decimal d, std::string_view spec) {
    std::vector<std::string_view> sections = SplitSections(spec);
    std::string_view chosen = sections[0];
    bool sign = true;
    // A negative value with its own section gets no automatic minus, since the section shows the
    // sign itself: -5 with "0;(0)" gives "(5)". An empty second or third section falls back to the
    // first.
    if (d.negative && sections.size() >= 2 && !sections[1].empty()) {
        chosen = sections[1];
        sign = false;
    } else if (d.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
        chosen = sections[2];
    }
    Section s = ParseSection(chosen);
    // Scaling only moves the exponent, so it is exact: 0.5 with "0%" goes from exponent 0 to 2 and
    // gives "50%". Zero must keep exponent 0, or IntegerDigits would return "00" for it.
    if (!d.IsZero()) d.exponent += s.scale;
    d.RoundToDecimals(s.fracDigits);
    if (d.IsZero()) d.negative = false;

    std::string whole = d.IntegerDigits();
    while (int(whole.size()) < s.minInt) whole.insert(whole.begin(), '0');
    std::string frac = d.FractionDigits(s.fracDigits);
    while (int(frac.size()) > s.minFrac && frac.back() == '0') frac.pop_back();

    std::string out;
    if (sign && d.negative) out += '-';
    int intIndex = 0, fracIndex = 0;
    // Aligns the digits to the right of the placeholders. If positive, the extra digits are
    // written at the first placeholder: 12345 with "#-##" has a surplus of 2 and gives "123-45".
    // If negative, the first placeholders have no digit and write nothing.
    const int surplus = int(whole.size()) - s.intDigits;
    auto emitDigit = [&](int i) {
        out += whole[size_t(i)];
        // Groups are counted over the padded digits, so forced zeros are grouped as well: 5 with
        // "0,000" gives "0,005".
        int left = int(whole.size()) - 1 - i;
        if (s.grouping && left > 0 && left % 3 == 0) out += ',';
    };
    for (const Token& t : s.tokens) {
        switch (t.kind) {
            case Token::Literal:
                out += t.text;
                break;
            case Token::IntDigit: {
                if (intIndex == 0)
                    for (int i = 0; i < surplus; ++i) emitDigit(i);
                int at = surplus + intIndex;
                if (at >= 0) emitDigit(at);
                ++intIndex;
                break;
            }
            case Token::Point:
                // The point is dropped when no decimals remain: 3 with "0.##" is "3".
                if (!frac.empty()) out += '.';
                break;
            case Token::FracDigit:
                if (fracIndex < int(frac.size())) out += frac[size_t(fracIndex)];
                ++fracIndex;
                break;
        }
    }
    if (s.intDigits == 0 && !whole.empty() && whole != "0") {
        // No integer placeholder at all: the integer digits go before everything else.
        out.insert(sign && d.negative ? 1 : 0, whole);
    }
    return out;
}

// Cuts a sign-extended value back to the argument's own size, so an int32_t of -1 gives FFFFFFFF
// and not sixteen digits. The width test also avoids a shift by 64, which is undefined. The
// argument must hold an integer.
uint64_t HexBits(const FormatArg& a) {
    if (auto* i = std::get_if<int64_t>(&a.value)) {
        uint64_t u = uint64_t(*i);
        if (a.width < 8) u &= (uint64_t(1) << (a.width * 8)) - 1;
        return u;
    }
    return std::get<uint64_t>(a.value);
}

std::string FormatNumber(const FormatArg& a, std::string_view spec) {
    const bool isDouble = std::holds_alternative<double>(a.value);
    const bool isInteger = !isDouble;
    const int precision = a.width < 8 ? 7 : 15;
    double dv = 0;
    Decimal d;
    if (isDouble) {
        dv = std::get<double>(a.value);
        // Decimal has no form for NaN or infinity, so they leave here and the pattern is ignored.
        if (!std::isfinite(dv)) return NonFinite(dv);
        d = FromDouble(dv, precision);
    } else if (auto* i = std::get_if<int64_t>(&a.value)) {
        d = FromSigned(*i);
    } else {
        d = FromUnsigned(std::get<uint64_t>(a.value), false);
    }

    char letter = 0;
    int n = -1;
    if (ParseStandard(spec, letter, n)) {
        switch (letter) {
            case 'D':
            case 'd': {
                // Only integers have a "D" form; a whole double is written as its integer.
                if (isDouble && (dv != std::trunc(dv) || std::fabs(dv) >= 9.2e18))
                    return a.ToString();
                // The limit tested just above keeps this conversion within int64_t, where an
                // out-of-range double would be undefined.
                Decimal w = isDouble ? FromSigned(int64_t(dv)) : d;
                std::string digits = w.IntegerDigits();
                if (digits.empty()) digits = "0";
                while (int(digits.size()) < n) digits.insert(digits.begin(), '0');
                return Signed(w, digits);
            }
            case 'X':
            case 'x': {
                if (!isInteger) return a.ToString();
                char buf[32];
                std::snprintf(buf, sizeof buf, letter == 'X' ? "%llX" : "%llx",
                              (unsigned long long)HexBits(a));
                std::string s = buf;
                while (int(s.size()) < n) s.insert(s.begin(), '0');
                return s;
            }
            case 'F':
            case 'f':
                return FixedText(d, n < 0 ? 2 : n, false);
            case 'N':
            case 'n':
                return FixedText(d, n < 0 ? 2 : n, true);
            case 'P':
            case 'p': {
                Decimal p = d;
                // A percentage is a shift by two places: 0.125 with "P1" becomes 12.5 and gives
                // "12.5 %". Zero is left alone so that its exponent stays 0.
                if (!p.IsZero()) p.exponent += 2;
                return FixedText(p, n < 0 ? 2 : n, true) + " %";
            }
            case 'E':
            case 'e':
                return ScientificText(d, n < 0 ? 6 : n, letter == 'E', 3, false);
            case 'G':
            case 'g': {
                if (isInteger && n <= 0) return a.ToString();
                int p = n <= 0 ? precision : n;
                Decimal g = d;
                // The choice between plain and scientific form must use the rounded value: 99.9
                // with "G2" becomes 100, whose exponent 2 reaches the precision, so it is written
                // "1E+02".
                g.RoundToDigits(p);
                int exp10 = g.IsZero() ? 0 : g.exponent - 1;
                if (exp10 >= p || exp10 < -5)
                    return ScientificText(g, p - 1, letter == 'G', 2, true);
                std::string whole = g.IntegerDigits();
                if (whole.empty()) whole = "0";
                // Digits left over after the integer part: 0.05 has one digit and exponent -1, so
                // two decimals are written. Zero or less means a whole number and no point.
                int fracCount = int(g.digits.size()) - g.exponent;
                if (fracCount > 0) whole += "." + g.FractionDigits(fracCount);
                return Signed(g, whole);
            }
            case 'R':
            case 'r':
                return isDouble ? RoundTripText(dv) : a.ToString();
            default:
                break;  // any other letter is a custom format
        }
    }
    return CustomText(d, spec);
}

}  // namespace

std::string FormatArg::ToString() const {
    struct Visitor {
        uint8_t width;
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(uint64_t v) const { return std::to_string(v); }
        // Shortest text of up to 15 significant digits (7 for a float).
        std::string operator()(double v) const { return GeneralText(v, width < 8 ? 7 : 15); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
    };
    return std::visit(Visitor{width}, value);
}

// Patterns apply to numbers only; text, bool and empty arguments ignore theirs. Enums are held as
// integers and so do take one.
std::string FormatArg::ToString(std::string_view spec) const {
    if (spec.empty()) return ToString();
    if (std::holds_alternative<int64_t>(value) || std::holds_alternative<uint64_t>(value) ||
        std::holds_alternative<double>(value))
        return FormatNumber(*this, spec);
    return ToString();
}

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            // The first closing brace ends the placeholder, even inside a quoted part of the
            // pattern, so a pattern can't contain one.
            size_t close = format.find('}', i + 1);
            if (close != std::string_view::npos) {
                std::string_view inner = format.substr(i + 1, close - i - 1);
                size_t cut = inner.find_first_of(",:");
                std::string_view digits = inner.substr(0, cut);
                std::string_view spec;
                size_t colon = inner.find(':');
                if (colon != std::string_view::npos) spec = inner.substr(colon + 1);
                // At most eight digits are accepted, so the index can't overflow.
                bool ok = !digits.empty() && digits.size() < 9;
                size_t index = 0;
                for (char d : digits) {
                    if (d < '0' || d > '9') {
                        ok = false;
                        break;
                    }
                    index = index * 10 + size_t(d - '0');
                }
                if (ok && index < args.size()) {
                    out += args[index].ToString(spec);
                    // Scanning resumes after the placeholder, so braces in an argument's text are
                    // not read as placeholders.
                    i = close;
                    continue;
                }
            }
        }
        // A brace that starts no valid placeholder is copied alone and the scan goes on with the
        // next character, which is how "{name}" comes out unchanged.
        out += c;
    }
    return out;
}

double RoundHalfToEven(double value) {
    // nearbyint follows the current floating-point rounding mode; ties go to even under the
    // default one, so 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

double RoundHalfToEven(double value, int decimals) {
    if (decimals < 0 || decimals > 15) throw std::out_of_range("RoundHalfToEven: decimals 0..15");
    if (!std::isfinite(value)) return value;
    if (std::fabs(value) >= 1e16) return value;  // no fraction left to round
    double power = std::pow(10.0, decimals);
    double scaled = value * power;
    if (!std::isfinite(scaled)) return value;
    // With 0.125 and two decimals, 12.5 goes to the even 12 and the result is 0.12. The tie is
    // judged on the scaled double, after the multiplication has itself been rounded.
    return std::nearbyint(scaled) / power;
}

// ---- dates ------------------------------------------------------------------------------

namespace {

// Days from 0001-01-01 to the given date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last and lets one formula give the day
    // of the year. For 0001-01-01 the year becomes 0, the day of the year 306, and the constants
    // below take off 306 to give 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Days since 1970-01-01, moved to 0001-01-01.
    return era * 146097 + doe - 719468 + 719162;
}

// The inverse of DaysFromCivil, working on the same March-based years in blocks of 400 years, or
// 146097 days.
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters on the final day of a
    // block: for 146096 it leaves 145999 and year 399, where 146000 would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// The month must already be known to be 1..12, as it indexes the table.
int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Pads but never shortens. Zeros go in front of the whole text, so the value should not be
// negative.
std::string Padded(int64_t v, int width) {
    std::string s = std::to_string(v);
    while (int(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

DateTimeParts TicksToDateTime(int64_t ticks) {
    if (ticks < 0 || ticks > kMaxTicks)
        throw std::out_of_range("ticks out of range: " + std::to_string(ticks));
    DateTimeParts p;
    // The epoch value 621355968000000000 divides into exactly 719162 days with no rest, which
    // gives 1970-01-01 at midnight.
    int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    CivilFromDays(days, p.year, p.month, p.day);
    p.hour = int(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    p.minute = int(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    p.second = int(rest / kTicksPerSecond);
    rest %= kTicksPerSecond;
    p.millisecond = int(rest / kTicksPerMillisecond);
    p.tick = int(rest % kTicksPerMillisecond);
    return p;
}

int64_t DateTimeToTicks(const DateTimeParts& p) {
    // The month is tested before DaysInMonth is called, and that order keeps its table lookup in
    // range.
    if (p.year < 1 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > DaysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
        p.minute > 59 || p.second < 0 || p.second > 59 || p.millisecond < 0 ||
        p.millisecond > 999 || p.tick < 0 || p.tick > 9999)
        throw std::out_of_range("date or time out of range");
    return DaysFromCivil(p.year, p.month, p.day) * kTicksPerDay +
           ((int64_t(p.hour) * 60 + p.minute) * 60 + p.second) * kTicksPerSecond +
           int64_t(p.millisecond) * kTicksPerMillisecond + p.tick;
}

// Handles a run of equal letters as one field whose length picks the form. The parts are not
// checked here.
std::string FormatDateTime(const DateTimeParts& p, std::string_view format) {
    std::string out;
    const int64_t fraction = int64_t(p.millisecond) * kTicksPerMillisecond + p.tick;  // 7 digits
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        // Quotes and backslashes are counted as runs too, but their cases set `i` themselves and
        // skip the step at the end of the loop.
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c) {
            case 'y':
                if (run <= 2)
                    out += Padded(p.year % 100, int(run));
                else
                    out += Padded(p.year, int(run));
                break;
            case 'M':
                out += Padded(p.month, run >= 2 ? 2 : 1);
                break;
            case 'd':
                out += Padded(p.day, run >= 2 ? 2 : 1);
                break;
            case 'H':
                out += Padded(p.hour, run >= 2 ? 2 : 1);
                break;
            case 'h':
                // Hours 0 and 12 are both shown as 12, and 13 as 1.
                out += Padded(p.hour % 12 == 0 ? 12 : p.hour % 12, run >= 2 ? 2 : 1);
                break;
            case 'm':
                out += Padded(p.minute, run >= 2 ? 2 : 1);
                break;
            case 's':
                out += Padded(p.second, run >= 2 ? 2 : 1);
                break;
            case 'f':
            case 'F': {
                size_t n = run > 7 ? 7 : run;
                // Cuts rather than rounds: 5 milliseconds is "0050000", so "fff" gives "005". Runs
                // longer than seven still give seven digits.
                std::string digits = Padded(fraction, 7).substr(0, n);
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    // A lone "." before an empty F group is dropped too.
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                break;
            }
            case 't':
                out += run >= 2 ? (p.hour < 12 ? "AM" : "PM") : (p.hour < 12 ? "A" : "P");
                break;
            case '\'':
            case '"': {
                size_t end = format.find(c, i + 1);
                if (end == std::string_view::npos) end = format.size();
                out += format.substr(i + 1, end - i - 1);
                // With no closing quote this lands past the end, which ends the loop.
                i = end + 1;
                continue;
            }
            case '\\':
                if (i + 1 < format.size()) out += format[i + 1];
                i += 2;
                continue;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace Kiv
