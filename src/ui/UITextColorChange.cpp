/*
 * Applies one visual state to a label: text colour, shadow colour, outline colour and font size.
 * SetStatus first selects pointers to the settings of that state, then writes them to whichever
 * targets are assigned. Each target is optional and separate, so the text that is coloured and the
 * text that is resized may be different objects.
 */
#include "ui/UITextColorChange.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

namespace Kiv {

namespace {
// Registers the type and its fields during static initialisation; once_flag makes repeated calls
// harmless.
const bool g_registered = (UITextColorChange::RegisterType(), true);
}

void UITextColorChange::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using T = UITextColorChange;
        Engine::TypeRegistry::Get()
            .Register<T, Engine::Behaviour>("Kiv.UITextColorChange")
            .Field("textNormal", &T::textNormal)
            .Field("textHighLighted", &T::textHighLighted)
            .Field("textPress", &T::textPress)
            .Field("textDisable", &T::textDisable)
            .Field("shadowNormal", &T::shadowNormal)
            .Field("shadowHighLighted", &T::shadowHighLighted)
            .Field("shadowPress", &T::shadowPress)
            .Field("shadowDisable", &T::shadowDisable)
            .Field("outLineNormal", &T::outLineNormal)
            .Field("outLineHighLighted", &T::outLineHighLighted)
            .Field("outLinePress", &T::outLinePress)
            .Field("outLineDisable", &T::outLineDisable)
            .Field("textFontSizeNormal", &T::textFontSizeNormal)
            .Field("textFontSizeHighLighted", &T::textFontSizeHighLighted)
            .Field("textFontSizePress", &T::textFontSizePress)
            .Field("_text", &T::_text)
            .Field("_shadow", &T::_shadow)
            .Field("_outline", &T::_outline)
            .Field("_textFontSize", &T::_textFontSize);
    });
}

void UITextColorChange::SetStatus(int state) {
    (void)g_registered;
    // Left unset here, so each case that does not return must set all three before they are
    // dereferenced below.
    const Engine::Color *text, *shadow, *outline;
    // Null means the state has no font size of its own.
    const int* size = nullptr;
    switch (static_cast<UISpriteState>(state)) {
        case UISpriteState::Normal:
            text = &textNormal, shadow = &shadowNormal, outline = &outLineNormal;
            size = &textFontSizeNormal;
            break;
        case UISpriteState::HighLighted:
            text = &textHighLighted, shadow = &shadowHighLighted, outline = &outLineHighLighted;
            size = &textFontSizeHighLighted;
            break;
        case UISpriteState::Press:
            text = &textPress, shadow = &shadowPress, outline = &outLinePress;
            size = &textFontSizePress;
            break;
        // Sets no size, so the text keeps the one from the state before: after Press it stays at
        // textFontSizePress.
        case UISpriteState::Disable:
            text = &textDisable, shadow = &shadowDisable, outline = &outLineDisable;
            break;
        default:
            // An unknown number leaves before any target is touched, with the colour pointers
            // still unset.
            return;
    }
    if (auto* t = _text.get()) t->set_color(*text);
    if (auto* s = _shadow.get()) s->effectColor = *shadow;
    if (auto* o = _outline.get()) o->effectColor = *outline;
    // The size is written only if both the target and a size for this state exist.
    if (auto* t = _textFontSize.get(); t && size) t->set_fontSize(*size);
}

}  // namespace Kiv
