#pragma once
// Colours as lower-case hexadecimal texts: "rrggbb" and "rrggbbaa".
#include <string>

#include "engine/math/Color.h"

namespace Kiv {

class ColorUtility {
public:
    static std::string ColorToHex(const Engine::Color& c);           // six digits
    static std::string ColorToHexWithAlpha(const Engine::Color& c);  // eight digits
    // Six digits (alpha 1) or eight; false, and out untouched, for anything else.
    static bool HexToColor(const std::string& hex, Engine::Color& out);
};

}  // namespace Kiv
