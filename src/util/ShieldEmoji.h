#pragma once
// Sits on an object with a text input field and strips emoji from what the player types: its
// handler is bound to the field's value-changed event on the object's template. Every character
// above U+FFFF (both halves of its surrogate pair) and every lone surrogate is removed.
//
// The field is found when the component starts: the first other component on the same object
// whose type is an input field (its type name ends in "InputField") and that has a registered
// "text" field, which receives the cleaned text.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace Kiv {

class ShieldEmoji : public Engine::Behaviour {
public:
    ShieldEmoji();

    Engine::WeakRef<Engine::Component> inputField;
    std::optional<std::string> cacheResult;

    void shieldEmojiWhenValueChange(const std::string& text);

    // The text without UTF-16 surrogate units.
    static std::string StripSurrogates(std::string_view text);

    static void RegisterType();

protected:
    void Start() override;

private:
    bool _started = false;
};

}  // namespace Kiv
