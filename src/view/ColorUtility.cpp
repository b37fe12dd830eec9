#include "view/ColorUtility.h"

#include <algorithm>
#include <cctype>

namespace Kiv {

std::string ColorUtility::ColorToHex(const Engine::Color& c) {
    return ColorToHexWithAlpha(c).substr(0, 6);
}

std::string ColorUtility::ColorToHexWithAlpha(const Engine::Color& c) {
    std::string s = c.ToHtmlRGBA();
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

bool ColorUtility::HexToColor(const std::string& hex, Engine::Color& out) {
    // The engine's parser also takes a leading '#'; these texts never have one.
    if (!hex.empty() && hex[0] == '#') return false;
    return Engine::Color::TryParseHtml(hex, out);
}

}  // namespace Kiv
