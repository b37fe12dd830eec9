#include "view/ColorUtility.h"

#include <algorithm>
#include <cmath>

namespace Kiv {

namespace {
constexpr const char* kDigits = "0123456789abcdef";

void Put(std::string& s, float channel) {
    int v = static_cast<int>(std::lround(std::clamp(channel, 0.f, 1.f) * 255));
    s += kDigits[v >> 4];
    s += kDigits[v & 15];
}

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string ColorUtility::ColorToHex(const Engine::Color& c) {
    std::string s;
    Put(s, c.r);
    Put(s, c.g);
    Put(s, c.b);
    return s;
}

std::string ColorUtility::ColorToHexWithAlpha(const Engine::Color& c) {
    std::string s = ColorToHex(c);
    Put(s, c.a);
    return s;
}

bool ColorUtility::HexToColor(const std::string& hex, Engine::Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = Digit(hex[i]), lo = Digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

}  // namespace Kiv
