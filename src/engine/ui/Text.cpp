/*
 * Measures how much room a label needs, in whole lines of its current font. Both sizes go through
 * UsedFont, so they follow the label's own font or the built-in one.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/FontUtf8.h"

namespace Engine {

Font* Text::UsedFont() const {
    return font ? font.get() : Font::GetBuiltin().get();
}

float Text::preferredWidth() const {
    Font* f = UsedFont();
    if (!f || _text.empty()) return 0;
    std::u32string chars = Utf8ToUtf32(_text);
    int widest = 0, line = 0;
    for (char32_t ch : chars) {
        if (ch == U'\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        CharacterInfo info;
        if (f->RequestCharacterInfo(ch, info, _fontSize)) line += info.advance;
    }
    // The last line has no "\n" to close it, so it is compared here.
    return static_cast<float>(std::max(widest, line));
}

float Text::preferredHeight() const {
    Font* f = UsedFont();
    if (!f) return 0;
    // An empty text still counts as one line.
    int lines = 1 + static_cast<int>(std::count(_text.begin(), _text.end(), '\n'));
    return static_cast<float>(f->GetLineMetrics(_fontSize).lineHeight) * lineSpacing *
           static_cast<float>(lines);
}

}  // namespace Engine
