// The authoring tools' components on effect templates: the effects bindings register them, a
// template carrying them loads cleanly, and in the game they leave the particle systems alone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EffectFixture.h"
#include "effects/AuthoringComponents.h"
#include "engine/core/Debug.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystem.h"

namespace {

using Engine::ParticleSystem;

// It adds nothing to the shared fixture; the test needs only its frame clock and the registrations
// made during set-up.
struct AuthoringComponentsTest : KivTest::EffectFixture {};

TEST_F(AuthoringComponentsTest, ATemplateCarryingThemLoadsAndAFrameChangesNothing) {
    // Keeps warnings and errors but not plain log lines. The handler is added before the template
    // is parsed, so complaints from loading are caught as well as those from the frames.
    std::vector<std::pair<Engine::LogType, std::string>> console;
    const int handler =
        Engine::Debug::AddHandler([&](Engine::LogType t, const std::string& m, const std::string&) {
            if (t != Engine::LogType::Log) console.emplace_back(t, m);
        });
    // Stopped, playing and paused systems below them: the tools would pause and step all three.
    auto t = Engine::Template::Parse(R"({"name": "burst", "components": [
        {"type": "Kiv.EditParticleSystem"}, {"type": "Kiv.EditorPlayEffectManager"}],
        "children": [
            {"name": "idle", "components": [{"type": "Engine.ParticleSystem",
                "fields": {"playOnAwake": false, "duration": 2, "startDelay": 0.5}}]},
            {"name": "sparks", "components": [{"type": "Engine.ParticleSystem",
                "fields": {"duration": 1, "loop": false}}]},
            {"name": "held", "components": [{"type": "Engine.ParticleSystem"}]}]})");
    ASSERT_TRUE(t);
    auto go = t->Instantiate();
    ASSERT_TRUE(go);
    EXPECT_TRUE(go->GetComponent<Kiv::EditParticleSystem>());
    EXPECT_TRUE(go->GetComponent<Kiv::EditorPlayEffectManager>());

    // The child's name must match the template above, as the lookup result is used unchecked.
    auto system = [&](const char* name) {
        return go->transform()->Find(name)->gameObject()->GetComponent<ParticleSystem>();
    };
    auto idle = system("idle"), sparks = system("sparks"), held = system("held");
    held->Pause();
    // One particle set by hand with 0.75 seconds left. Eight frames of 0.125 seconds make one
    // second, so a system stepped along with them would have used that life up.
    ParticleSystem::Particle p;
    p.position = {1, 2, 3};
    p.remainingLifetime = 0.75f;
    sparks->SetParticles(&p, 1);

    Step(8);  // a second of frames
    Engine::Debug::RemoveHandler(handler);
    // Each kept line becomes its own failure, so the output shows what was logged and not just how
    // many lines.
    for (const auto& [type, line] : console)
        ADD_FAILURE() << Engine::LogTypeName(type) << ": " << line;

    EXPECT_TRUE(idle->isStopped());
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_FALSE(sparks->isPaused());
    EXPECT_TRUE(held->isPaused());
    // Room for two, so that an extra emitted particle would raise the count above 1 and not be cut
    // off by the buffer.
    std::vector<ParticleSystem::Particle> out(2);
    ASSERT_EQ(sparks->GetParticles(out), 1);
    EXPECT_EQ(out[0].position, (Engine::Vector3{1, 2, 3}));
    EXPECT_EQ(out[0].remainingLifetime, 0.75f);
    EXPECT_FALSE(go->IsDestroyed());
}

}  // namespace
