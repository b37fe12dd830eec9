// The engine's video player and full-screen movie, advanced frame by frame.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/video/FullScreenMovie.h"
#include "engine/video/VideoPlayer.h"

namespace {

struct VideoEngineTest : ::testing::Test {
    Engine::Runtime engine;
    // Both values are static and would otherwise carry over into later tests.
    void TearDown() override {
        Engine::VideoPlayer::set_defaultPrepareDelay(0.1);
        Engine::FullScreenMovie::set_duration(1);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(0.1);
    }
    // The delay of 0.25 falls between frames of 0.1, so preparing finishes on the third step, at
    // 0.3. The loop counter is the first handler on each player, ahead of those the tests add.
    std::shared_ptr<Engine::VideoPlayer> Player(double length, bool looping) {
        auto go = Engine::GameObject::Create("v");
        auto p = go->AddComponent<Engine::VideoPlayer>();
        p->playOnAwake = false;
        p->clip = std::make_shared<Engine::VideoClip>();
        p->clip->length = length;
        p->isLooping = looping;
        p->prepareDelay = 0.25;
        p->AddLoopPointReached([this](Engine::VideoPlayer&) { ++loops; });
        return p;
    }
    int loops = 0;
};

TEST_F(VideoEngineTest, PrepareThenPlayToTheLoopPoint) {
    auto p = Player(1.0, false);
    int prepared = 0;
    // Adding isPrepared() counts the call only if the flag is already set when the handler runs.
    p->AddPrepareCompleted([&](Engine::VideoPlayer& v) { prepared += v.isPrepared(); });
    p->Play();
    EXPECT_FALSE(p->isPlaying());
    Step(2);
    EXPECT_FALSE(p->isPrepared());
    Step(1);
    EXPECT_TRUE(p->isPrepared() && p->isPlaying());
    EXPECT_EQ(prepared, 1);
    // Nine steps cover 0.9 of the one second clip, and two more carry it past the end. Stopping
    // short of exactly 1.0 keeps the check clear of rounding.
    Step(9);
    EXPECT_EQ(loops, 0);
    Step(2);
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(p->isPlaying());
    Step(5);
    EXPECT_EQ(loops, 1);

    // Pause keeps the place, Stop goes back to the start and prepares again.
    p->Play();
    p->set_time(0.5);
    p->Pause();
    Step(3);
    EXPECT_NEAR(p->time(), 0.5, 1e-9);
    p->Stop();
    EXPECT_FALSE(p->isPrepared());
    EXPECT_EQ(p->time(), 0);
}

TEST_F(VideoEngineTest, ALoopingClipReportsEveryPass) {
    auto p = Player(0.5, true);
    p->prepareDelay = 0;
    p->Play();
    EXPECT_TRUE(p->isPlaying());  // no delay: prepared at once
    // Sixteen steps make 1.6 seconds, which passes the ends at 0.5, 1.0 and 1.5.
    Step(16);
    EXPECT_EQ(loops, 3);
    EXPECT_TRUE(p->isPlaying());
    // A handler that destroys the player ends the reports.
    auto q = Player(0.2, true);
    q->prepareDelay = 0;
    q->AddLoopPointReached(
        [](Engine::VideoPlayer& v) { Engine::DestroyImmediate(v.gameObject()); });
    // This handler comes after the one that destroys its player, so it must not run. Its 100
    // stands out from the few passes the other handlers count.
    q->AddLoopPointReached([this](Engine::VideoPlayer&) { loops += 100; });
    q->Play();
    Step(3);
    EXPECT_LT(loops, 100);
}

TEST_F(VideoEngineTest, AHandlerRemovedOrThrowingDuringAReportStopsNoOther) {
    Engine::Debug::SetConsoleEcho(false);
    auto p = Player(0.2, false);  // its first handler counts loops
    p->prepareDelay = 0;
    int removed = 0, after = 0, prepared = 0;
    int victim = 0;
    // The id is captured by reference because the victim is registered only afterwards. By the
    // time of the report it is set, and the removal has to take effect within that same report.
    p->AddLoopPointReached([&](Engine::VideoPlayer& v) {
        v.RemoveLoopPointReached(victim);
        throw std::runtime_error("handler failed");
    });
    victim = p->AddLoopPointReached([&](Engine::VideoPlayer&) { ++removed; });
    p->AddLoopPointReached([&](Engine::VideoPlayer&) { ++after; });
    p->AddPrepareCompleted(
        [](Engine::VideoPlayer&) { throw std::logic_error("prepare handler failed"); });
    p->AddPrepareCompleted([&](Engine::VideoPlayer&) { ++prepared; });
    // With no delay the prepare handlers run inside Play, so an exception that escaped would
    // surface here.
    EXPECT_NO_THROW(p->Play());
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NO_THROW(Step(3));
    Engine::Debug::SetConsoleEcho(true);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(VideoEngineTest, WithoutAClipNothingPrepares) {
    auto p = Player(1, false);
    p->clip = nullptr;
    p->Play();
    Step(10);
    EXPECT_FALSE(p->isPrepared() || p->isPlaying());
    // A clip of no length ends at once even when looping.
    auto z = Player(0, true);
    z->prepareDelay = 0;
    z->Play();
    Step(3);
    // The player without a clip adds nothing, so the single report comes from the empty clip,
    // which stops instead of looping forever.
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(z->isPlaying());
}

TEST_F(VideoEngineTest, FullScreenMovieCallsBackAfterItsDuration) {
    // 0.35 lies between the checks at 0.3 and 0.6. The last three steps show that the callback
    // does not come twice.
    Engine::FullScreenMovie::set_duration(0.35);
    int done = 0;
    Engine::FullScreenMovie::Play("intro.mp4", [&] { ++done; });
    EXPECT_EQ(Engine::FullScreenMovie::playingCount(), 1);
    EXPECT_EQ(Engine::FullScreenMovie::lastPath(), "intro.mp4");
    Step(3);
    EXPECT_EQ(done, 0);
    Step(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Engine::FullScreenMovie::playingCount(), 0);
    Step(3);
    EXPECT_EQ(done, 1);
}

}  // namespace
