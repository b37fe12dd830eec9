/*
 * Filters text to the characters UTF-16 can hold in one unit and writes the result into an input
 * field on the same game object. Start looks up that field; text that arrives earlier is filtered
 * and parked, then replayed by Start through the same handler.
 */
#include "util/ShieldEmoji.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"
#include "util/Utf8Text.h"

namespace Kiv {

namespace {

// Registers the type during static initialisation; the done flag in RegisterType makes the
// constructor's later calls return at once.
const bool g_registered = (ShieldEmoji::RegisterType(), true);

// Matches on the end of the registered full name, so the namespace does not matter. Null means the
// component is not a usable input field.
const Engine::FieldInfo* TextField(const Engine::Component& c) {
    const Engine::TypeInfo& info = Engine::TypeRegistry::Get().InfoOf(typeid(c));
    if (!std::string_view(info.fullName).ends_with("InputField")) return nullptr;
    return info.FindField("text");
}

void SetText(Engine::Component& field, const std::string& text) {
    const Engine::FieldInfo* f = TextField(field);
    if (!f || !f->set(field, Engine::Value(text)))
        throw std::runtime_error("the input field takes no text");
}

}  // namespace

ShieldEmoji::ShieldEmoji() {
    RegisterType();
}

void ShieldEmoji::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::TypeRegistry::Get()
        .Register<ShieldEmoji, Engine::Behaviour>("Kiv.ShieldEmoji")
        .Message("shieldEmojiWhenValueChange", &ShieldEmoji::shieldEmojiWhenValueChange);
}

std::string ShieldEmoji::StripSurrogates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const auto& u : Utf8Text::Decode(text)) {
        // Code points from 0x10000 up need a surrogate pair in UTF-16. "a", U+1F600, "b" is six
        // bytes and comes out as "ab", while U+2764 stays. Undecodable bytes are copied through
        // unchanged.
        bool surrogate =
            u.valid && (u.codePoint >= 0x10000 || (u.codePoint >= 0xD800 && u.codePoint <= 0xDFFF));
        if (!surrogate) out.append(text.substr(u.offset, u.length));
    }
    return out;
}

void ShieldEmoji::Start() {
    // Must be set before the replay below, or the handler would park the text again instead of
    // writing it.
    _started = true;
    if (Engine::GameObject* go = gameObject()) {
        for (const auto& c : go->components()) {
            if (c.get() != this && TextField(*c)) {
                inputField = Engine::WeakRef<Engine::Component>(c);
                break;
            }
        }
    }
    if (cacheResult) {
        std::string cached = *cacheResult;
        cacheResult.reset();
        shieldEmojiWhenValueChange(cached);
    }
}

void ShieldEmoji::shieldEmojiWhenValueChange(const std::string& text) {
    std::string result = StripSurrogates(text);
    if (!_started) {
        // Only the latest early text is kept; each call overwrites the one before.
        cacheResult = result;
        return;
    }
    auto field = inputField.lock();
    if (!field) return;
    try {
        SetText(*field, result);
    } catch (const std::exception&) {
        // Falls back to emptying the field; a second failure is swallowed.
        Debugger::LogError("input exception happens!");
        try {
            SetText(*field, "");
        } catch (const std::exception&) {
        }
    }
}

}  // namespace Kiv
