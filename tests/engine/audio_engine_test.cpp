// The engine's sound: sources advancing with the clock, banks read from bytes, emitters started
// and stopped by their object's game events.
#include <gtest/gtest.h>

#include "engine/audio/AudioEmitter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMiddleware.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "support/LuaLogCapture.h"

namespace {

// Moves audio sources, banks and emitters through a Runtime whose clock advances only by Step, so
// expected positions are sums of 0.1-second frames. The middleware and listener are reached
// through static calls, so SetUp and TearDown both reset them; a bank left loaded or a listener
// left paused would otherwise change the next test. Source hands a test a source that is already
// playing, and log counts the messages left by refused calls.
struct AudioEngineTest : ::testing::Test {
    Engine::Runtime engine;
    KivTest::LuaLogCapture log;
    void SetUp() override {
        Engine::AudioMiddleware::Reset();
        Engine::AudioListener::Reset();
    }
    void TearDown() override {
        Engine::AudioMiddleware::Reset();
        Engine::AudioListener::Reset();
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(0.1);
    }
    // The local handle to the object is dropped on return, so callers hold just the source and
    // rely on the runtime to keep its object alive.
    std::shared_ptr<Engine::AudioSource> Source(float length, bool loop, float pitch = 1) {
        auto go = Engine::GameObject::Create("s");
        auto s = go->AddComponent<Engine::AudioSource>();
        s->clip = std::make_shared<Engine::AudioClip>();
        s->clip->length = length;
        s->loop = loop;
        s->pitch = pitch;
        s->Play();
        return s;
    }
};

TEST_F(AudioEngineTest, SourcesEndAtTheirLengthScaledByPitch) {
    auto normal = Source(1.0f, false);
    auto fast = Source(1.0f, false, 2.0f);
    auto looping = Source(1.0f, true);
    auto empty = Source(0, true);
    // After 0.6 s the normal source is at 0.6 of 1.0, while pitch 2 has carried the fast one
    // through 1.2, past its end.
    Step(6);
    EXPECT_TRUE(normal->isPlaying());
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_FALSE(empty->isPlaying());  // no length: ends even when looping
    // At 1.2 s in total the normal source is over, and the looping one has wrapped to 1.2 - 1.0 =
    // 0.2.
    Step(6);
    EXPECT_FALSE(normal->isPlaying());
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_NEAR(looping->time(), 0.2f, 1e-3);

    // Paused sources and a paused listener hold their place.
    looping->Pause();
    Step(3);
    EXPECT_TRUE(looping->isPaused());
    EXPECT_NEAR(looping->time(), 0.2f, 1e-3);
    looping->UnPause();
    // The source itself is running again by now, so the unchanged time below can come only from
    // the listener's pause.
    Engine::AudioListener::set_pause(true);
    Step(3);
    EXPECT_NEAR(looping->time(), 0.2f, 1e-3);

    // No clip, or disabled: nothing plays.
    auto bare = Engine::GameObject::Create("bare")->AddComponent<Engine::AudioSource>();
    bare->Play();
    EXPECT_FALSE(bare->isPlaying());
    // Disabling ends the playback, and the later Play is refused with one log line instead of
    // starting the source.
    looping->set_enabled(false);
    EXPECT_FALSE(looping->isPlaying());
    looping->Play();
    EXPECT_FALSE(looping->isPlaying());
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 1);
    // The comma operator sets the volume first and then reads it back: 3 is cut to the upper limit
    // of 1.
    EXPECT_FLOAT_EQ((Engine::AudioListener::set_volume(3), Engine::AudioListener::volume()), 1);
}

TEST_F(AudioEngineTest, BanksAreCheckedWhenLoaded) {
    struct Case {
        const char* bytes;
        const char* error;  // "" when it loads
    };
    const Case cases[] = {
        {R"({"bank":"A","events":[{"path":"event:/a","length":1,"loop":true}]})", ""},
        {R"({"bank":"B"})", ""},
        {"not json", "bank is not a JSON object"},
        {R"(["bank"])", "bank is not a JSON object"},
        {R"({"events":[]})", "bank has no name"},
        {R"({"bank":"C","events":{}})", "bank events are not a list"},
        {R"({"bank":"C","events":[{"path":"a"}]})", "bank event path must start with event:/"},
        {R"({"bank":"C","events":[{"path":"event:/a","length":-1}]})", "bad length of event:/a"},
        {R"({"bank":"C","events":[{"path":"event:/a","loop":1}]})", "bad loop flag of event:/a"},
        {R"({"bank":"C","events":[{"path":"event:/a"},{"path":"event:/a"}]})",
         "event listed twice: event:/a"},
        {R"({"bank":"A"})", "bank already loaded: A"},
    };
    // The rows share one middleware and depend on their order: A must still be loaded when the
    // last row offers it again. C can be reused because its rows fail, and a failed load leaves no
    // bank behind.
    for (const Case& c : cases) {
        std::string error;
        std::string name = Engine::AudioMiddleware::LoadBank(c.bytes, false, &error);
        EXPECT_EQ(error, c.error) << c.bytes;
        EXPECT_EQ(name.empty(), *c.error != 0) << c.bytes;
    }
    EXPECT_EQ(Engine::AudioMiddleware::LoadedBanks(), (std::vector<std::string>{"A", "B"}));
    ASSERT_TRUE(Engine::AudioMiddleware::FindEvent("event:/a"));
    // Bank A is the one that gives this event a true loop flag, so the rejected C banks did not
    // replace its entry.
    EXPECT_TRUE(Engine::AudioMiddleware::FindEvent("event:/a")->loop);
    EXPECT_TRUE(Engine::AudioMiddleware::UnloadBank("A"));
    // A second unload reports false, and the bank's events are gone along with it.
    EXPECT_FALSE(Engine::AudioMiddleware::UnloadBank("A"));
    EXPECT_EQ(Engine::AudioMiddleware::FindEvent("event:/a"), nullptr);
}

TEST_F(AudioEngineTest, EmittersFollowTheirObjectsGameEvents) {
    Engine::AudioMiddleware::LoadBank(
        R"({"bank":"M","events":[{"path":"event:/shot","length":0.5},
                                 {"path":"event:/amb","loop":true}]})",
        false, nullptr);
    auto go = Engine::GameObject::Create("e");
    auto shot = go->AddComponent<Engine::AudioEmitter>();
    shot->eventPath = "event:/shot";
    shot->playEvent = Engine::EmitterGameEvent::ObjectEnable;
    shot->stopEvent = Engine::EmitterGameEvent::ObjectDisable;
    auto amb = go->AddComponent<Engine::AudioEmitter>();
    amb->eventPath = "event:/amb";
    amb->playEvent = Engine::EmitterGameEvent::ObjectStart;
    EXPECT_FALSE(shot->IsPlaying());
    // The play event was chosen after the object was already active, so the object is switched off
    // and on to produce a fresh enable.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(shot->IsPlaying());
    Step(1);
    EXPECT_TRUE(amb->IsPlaying());  // started before its first frame
    // Together with the step before, this makes 0.6 s, past the shot's 0.5.
    Step(5);
    EXPECT_FALSE(shot->IsPlaying());  // a one-shot ends after its length
    Step(50);
    EXPECT_TRUE(amb->IsPlaying());  // a loop plays until stopped
    go->SetActive(false);
    EXPECT_FALSE(shot->IsPlaying());
    EXPECT_TRUE(amb->IsPlaying());  // no stop event chosen
    amb->Stop();
    EXPECT_FALSE(amb->IsPlaying());

    auto lost = Engine::GameObject::Create("x")->AddComponent<Engine::AudioEmitter>();
    lost->eventPath = "event:/none";
    // An unknown path does not throw: the emitter stays silent and logs one line.
    lost->Play();
    EXPECT_FALSE(lost->IsPlaying());
    EXPECT_EQ(log.Count("audio event not found: event:/none"), 1);
}

}  // namespace
