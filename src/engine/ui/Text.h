#pragma once
// A plain text label. Drawing is the renderer's; the preferred size is measured through the
// font's glyph service (one line per "\n", the widest line and the line heights).
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    std::string TypeName() const override { return "Engine.Text"; }

    const std::string& text() const { return _text; }
    void set_text(std::string t) { _text = std::move(t); }
    int fontSize() const { return _fontSize; }
    void set_fontSize(int s) { _fontSize = s < 0 ? 0 : s; }
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    // The built-in font when none is set.
    std::shared_ptr<Font> font;

    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    Font* UsedFont() const;
    std::string _text;
    int _fontSize = 14;
};

}  // namespace Engine
