/*
 * Holds the text of an entry field, edits it from typed characters while focused, and mirrors it
 * into the text and placeholder components. Changes from code and from typing meet in Set, which
 * clips, stores, refreshes the display and then notifies if asked. The content type filters typed
 * characters, while text set from code is merely clipped.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/FontUtf8.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<InputField, Selectable>("Engine.InputField")
        .Property("text", &InputField::text, &InputField::SetTextWithoutNotify)
        .Property("characterLimit", &InputField::characterLimit, &InputField::set_characterLimit)
        .Field("readOnly", &InputField::readOnly)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder);
    return true;
}();

// Judges c against the text before it: a minus is accepted as the first character, and a second
// point after "1.5" is refused.
bool Allowed(InputField::ContentType type, const std::string& sofar, char32_t c) {
    switch (type) {
        case InputField::ContentType::IntegerNumber:
            return (c >= '0' && c <= '9') || (c == '-' && sofar.empty());
        case InputField::ContentType::DecimalNumber:
            return (c >= '0' && c <= '9') || (c == '-' && sofar.empty()) ||
                   (c == '.' && sofar.find('.') == std::string::npos);
        default:
            return c != '\n' && c != '\r';
    }
}
}  // namespace

void InputField::set_characterLimit(int n) {
    _characterLimit = n < 0 ? 0 : n;
    // Applies the new limit to the present text at once, without raising onValueChanged.
    Set(_text, false);
}

std::string InputField::Clip(const std::string& t) const {
    if (_characterLimit <= 0) return t;
    // Counts code points and not bytes, so the cut cannot split a multi-byte character.
    std::u32string chars = Utf8ToUtf32(t);
    if (static_cast<int>(chars.size()) <= _characterLimit) return t;
    chars.resize(static_cast<size_t>(_characterLimit));
    return Utf32ToUtf8(chars);
}

void InputField::Set(const std::string& t, bool notify) {
    std::string clipped = Clip(t);
    if (clipped == _text) {
        // Refreshes even for equal text, since the content type or the target components may have
        // changed meanwhile.
        Show();
        return;
    }
    _text = std::move(clipped);
    // The display is updated first, so listeners find it matching the new text.
    Show();
    if (notify) onValueChanged.Invoke(_text);
}

void InputField::Show() {
    if (Text* shown = textComponent.get()) {
        // One asterisk per code point, so accented letters do not show as two.
        shown->set_text(contentType == ContentType::Password
                            ? std::string(Utf8ToUtf32(_text).size(), '*')
                            : _text);
    }
    if (Graphic* p = placeholder.get()) p->set_enabled(_text.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    _focused = true;
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the event, so a listener that deactivates the field again does not raise it
    // twice.
    _focused = false;
    onEndEdit.Invoke(_text);
}

// Applies the whole batch to a copy and stores it once: "12" with a backspace and "3" typed
// becomes "13" with a single notification. Backspace on empty text does nothing.
void InputField::ProcessTyped(const std::string& typed) {
    if (!_focused || readOnly) return;
    std::u32string chars = Utf8ToUtf32(_text);
    for (char32_t c : Utf8ToUtf32(typed)) {
        if (c == '\b') {
            if (!chars.empty()) chars.pop_back();
        } else if ((_characterLimit <= 0 || static_cast<int>(chars.size()) < _characterLimit) &&
                   Allowed(contentType, Utf32ToUtf8(chars), c)) {
            chars.push_back(c);  // a full field takes no more characters
        }
    }
    set_text(Utf32ToUtf8(chars));
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnDisable() {
    // Disabling a focused field ends the edit, so onEndEdit is raised before the base class
    // handles the disabling.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnDestroy() {
    onValueChanged.RemoveAllListeners();
    onEndEdit.RemoveAllListeners();
}

}  // namespace Engine
