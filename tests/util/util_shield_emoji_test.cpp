/*
 * Checks the component that strips emoji from a text input. The handler removes surrogates from
 * the new value and writes the result to a field on the same game object through its "text"
 * property. Before the first frame it keeps the result in cacheResult, and the first engine step
 * delivers it. The tests use a small registered field as the target, so no real UI is needed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "util/Debugger.h"
#include "util/ShieldEmoji.h"

namespace {

using Kiv::ShieldEmoji;

// Stands in for the UI's text input field: a registered "text" field that refuses "boom".
class TestInputField : public Engine::Behaviour {
public:
    // The static initialiser runs once per process, so creating further fields does not register
    // the type again. The comma expression registers for its side effect and yields true for the
    // flag.
    TestInputField() {
        static bool once = (Engine::TypeRegistry::Get()
                                .Register<TestInputField, Engine::Behaviour>("Test.UI.InputField")
                                .Property("text", &TestInputField::text, &TestInputField::set_text),
                            true);
        (void)once;
    }
    std::string text() const { return _text; }
    // The refusal comes before the assignment, so the old text stays. An empty string passes,
    // which lets the component clear the field after a refusal.
    void set_text(std::string v) {
        if (v.find("boom") != std::string::npos) throw std::runtime_error("refused");
        _text = std::move(v);
    }

private:
    // A value other than the empty string, so that an untouched field can be told from a cleared
    // one.
    std::string _text = "initial";
};

struct Recorder : Kiv::IDebugger {
    std::vector<std::string> messages;
    void Message(const Kiv::LogEventArgs& e) override { messages.push_back(e.Message); }
};

const std::string kGrin = "\xF0\x9F\x98\x80";

// The engine runtime is built before the test body and destroyed after it, so game objects are
// created while it exists.
struct ShieldEmojiTest : ::testing::Test {
    Engine::Runtime engine;
};

TEST_F(ShieldEmojiTest, StripsEverySurrogateAndKeepsOtherCharacters) {
    EXPECT_EQ(ShieldEmoji::StripSurrogates("a" + kGrin + "中文b\xF0\x9F\x8C\x80"), "a中文b");
    // ED A0 80 is U+D800 in three-byte form: half a pair, which is removed just like a complete
    // emoji.
    EXPECT_EQ(ShieldEmoji::StripSurrogates("x\xED\xA0\x80y"), "xy");  // a lone surrogate
    EXPECT_EQ(ShieldEmoji::StripSurrogates("plain ✓ text"), "plain ✓ text");
}

TEST_F(ShieldEmojiTest, CleansTheFieldAndCachesBeforeStart) {
    auto go = Engine::GameObject::Create("input");
    auto field = go->AddComponent<TestInputField>();
    auto shield = go->AddComponent<ShieldEmoji>();
    // Before the first frame the cleaned value waits in the cache.
    shield->shieldEmojiWhenValueChange("hi" + kGrin);
    EXPECT_EQ(shield->cacheResult, std::optional<std::string>("hi"));
    EXPECT_EQ(field->text(), "initial");
    engine.Step(0.02);
    EXPECT_EQ(field->text(), "hi");
    EXPECT_FALSE(shield->cacheResult.has_value());

    // The template binds the value-changed event by the handler's name.
    go->SendMessage("shieldEmojiWhenValueChange", Engine::Value("名字" + kGrin + "!"));
    EXPECT_EQ(field->text(), "名字!");
}

TEST_F(ShieldEmojiTest, AFieldThatRefusesTheTextIsCleared) {
    auto go = Engine::GameObject::Create("input");
    auto field = go->AddComponent<TestInputField>();
    auto shield = go->AddComponent<ShieldEmoji>();
    // Running a frame first makes the handler write straight to the field, so the exception arises
    // inside the handler call while the recorder is attached.
    engine.Step(0.02);
    auto log = std::make_shared<Recorder>();
    Kiv::Debugger::AddDebugger(log);
    // Stripping leaves "boom", which the field refuses. The component has to catch that, log one
    // message and write an empty text.
    shield->shieldEmojiWhenValueChange("boom" + kGrin);
    Kiv::Debugger::RemoveDebugger(log);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(log->messages, (std::vector<std::string>{"input exception happens!"}));
}

TEST_F(ShieldEmojiTest, WithoutAFieldNothingHappens) {
    auto go = Engine::GameObject::Create("bare");
    auto shield = go->AddComponent<ShieldEmoji>();
    engine.Step(0.02);
    EXPECT_FALSE(shield->inputField);
    shield->shieldEmojiWhenValueChange(kGrin);  // no crash, nothing to write
}

}  // namespace
