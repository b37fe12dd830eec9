// The Lua face of the ui folder: the rich-text component's settings and layout sizes.
#include "engine/lua/LuaClass.h"
#include "ui/KivRichText.h"

namespace {
const bool g_registered = (Kiv::KivRichText::RegisterType(), true);
}

KIV_LUA_BINDINGS(ui) {
    using Engine::LuaClass;
    using Kiv::KivRichText;
    using RT = KivRichText;
    (void)g_registered;
    LuaClass<RT>(lua, "Kiv.KivRichText")
        .Base<Engine::Behaviour>()
        .Property("text", &RT::text, &RT::set_text)
        .Property("font", &RT::font, &RT::set_font)
        .Property("fontSize", &RT::fontSize, &RT::set_fontSize)
        .Property("color", &RT::color, &RT::set_color)
        .Property("lineHeght", &RT::lineHeght, &RT::set_lineHeght)
        .Property("lineSpacing", &RT::lineSpacing, &RT::set_lineSpacing)
        .Property("offCharX", &RT::offCharX, &RT::set_offCharX)
        .Property("maxChars", &RT::maxChars, &RT::set_maxChars)
        .Property("showMore", &RT::showMore, &RT::set_showMore)
        .Property("isAutoAdaptiveHeight", &RT::isAutoAdaptiveHeight, &RT::set_isAutoAdaptiveHeight)
        .Property("isCustomWidthToNewLine", &RT::isCustomWidthToNewLine,
                  &RT::set_isCustomWidthToNewLine)
        .Property("customWidthToNewLine", &RT::customWidthToNewLine, &RT::set_customWidthToNewLine)
        .Property("isNeedOutLine", &RT::isNeedOutLine, &RT::set_isNeedOutLine)
        .Property("outLineColor", &RT::outLineColorF, &RT::set_outLineColorF)
        .Property("horizontalOverflow", &RT::horizontalOverflow, &RT::set_horizontalOverflow)
        .Property("verticalOverflow", &RT::verticalOverflow, &RT::set_verticalOverflow)
        .Property("alignment", &RT::alignment, &RT::set_alignment)
        .Property("WordBreak", &RT::WordBreak, &RT::set_WordBreak)
        .Property("preferredWidth", &RT::preferredWidth)
        .Property("preferredHeight", &RT::preferredHeight)
        .Property("minWidth", &RT::minWidth)
        .Property("minHeight", &RT::minHeight)
        .Property("flexibleWidth", &RT::flexibleWidth)
        .Property("flexibleHeight", &RT::flexibleHeight)
        .Property("layoutPriority", &RT::layoutPriority)
        .Method("CalculateLayoutInputHorizontal", &RT::CalculateLayoutInputHorizontal)
        .Method("CalculateLayoutInputVertical", &RT::CalculateLayoutInputVertical)
        .Method("CheckLinkDataExist", &RT::CheckLinkDataExist)
        .StaticProperty(
            "emotePngPathFormat", [] { return RT::emotePngPathFormat(); },
            [](const std::string& v) { RT::emotePngPathFormat() = v; })
        .StaticProperty(
            "animEmotePrefabPathFormat", [] { return RT::animEmotePrefabPathFormat(); },
            [](const std::string& v) { RT::animEmotePrefabPathFormat() = v; })
        .StaticProperty(
            "cIconPngPathFormat", [] { return RT::cIconPngPathFormat(); },
            [](const std::string& v) { RT::cIconPngPathFormat() = v; })
        .Enum<RT::HorizontalWrapMode>("HorizontalWrapMode",
                                      {{"Wrap", RT::HorizontalWrapMode::Wrap},
                                       {"Overflow", RT::HorizontalWrapMode::Overflow}})
        .Enum<RT::VerticalWrapMode>("VerticalWrapMode",
                                    {{"Truncate", RT::VerticalWrapMode::Truncate},
                                     {"Overflow", RT::VerticalWrapMode::Overflow}})
        .Enum<RT::TextAnchor>("TextAnchor", {{"UpperLeft", RT::TextAnchor::UpperLeft},
                                             {"UpperCenter", RT::TextAnchor::UpperCenter},
                                             {"UpperRight", RT::TextAnchor::UpperRight},
                                             {"MiddleLeft", RT::TextAnchor::MiddleLeft},
                                             {"MiddleCenter", RT::TextAnchor::MiddleCenter},
                                             {"MiddleRight", RT::TextAnchor::MiddleRight},
                                             {"LowerLeft", RT::TextAnchor::LowerLeft},
                                             {"LowerCenter", RT::TextAnchor::LowerCenter},
                                             {"LowerRight", RT::TextAnchor::LowerRight}});
}
