// The audio manager: limits per name and in total, the check-playing forms of Play2D, the end of
// engine sounds, event emitters, music switching, switches, pitch, banks by language, listener.
#include "AudioFixture.h"

#include "engine/audio/AudioEventListener.h"
#include "engine/render/Camera.h"
#include "kivpack/ContentPacker.h"
#include "engine/anim/Animator.h"
#include "resources/audio/SonikVoicePlayer.h"
#include "resources/audio/SoundEffectTool.h"

using Kiv::AudioManager;
using KivTest::AudioFixture;

namespace {

const std::string kClick = "Assets/Audio/click.ogg";
const std::string kLong = "Assets/Audio/long.ogg";

using AudioManagerTest = AudioFixture;

TEST_F(AudioManagerTest, NameForms) {
    struct Case {
        const char* name;
        const char* kind;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a.ogg", "ogg"}, {"a.prefab", "prefab"}, {"a.b.ogg", "b"}, {"a.", ""}, {"noext", ""}})
        EXPECT_EQ(AudioManager::SoundKind(c.name), c.kind) << c.name;
    EXPECT_EQ(AudioManager::EventPath("Assets/Prefabs/Music/ui/ty/ui_ty107"),
              "event:/ui/ty/ui_ty107");
    EXPECT_EQ(AudioManager::EventPath("event:/Already"), "event:/already");
    for (int i = 0; i < 50; ++i) {
        std::string n = AudioManager::RandomName("Assets/Audio/hit{0}.ogg", 3);
        EXPECT_TRUE(n == "Assets/Audio/hit1.ogg" || n == "Assets/Audio/hit2.ogg" ||
                    n == "Assets/Audio/hit3.ogg")
            << n;
    }
}

TEST_F(AudioManagerTest, Play2DCheckPlayingAndStopCurrent) {
    // forcePlay is the check-playing flag: true refuses a name that plays.
    EXPECT_TRUE(am().Play2D(kLong, true));
    EXPECT_FALSE(am().Play2D(kLong, true));
    EXPECT_TRUE(am().Play2D(kLong, false));
    EXPECT_EQ(am().SameAudioCount(kLong), 2);
    // With two playing, stop-current does not apply and the play is refused.
    EXPECT_FALSE(am().Play2D(kLong, true, true));
    EXPECT_EQ(am().curAudioCount(), 2);

    // With exactly one playing, stop-current stops it and plays a new one.
    EXPECT_TRUE(am().Play2D(kClick, true));
    auto first = am().Play(kClick, nullptr, false, true, true);
    ASSERT_TRUE(first);
    Step(3);
    EXPECT_EQ(Playing(kClick), 1);
    EXPECT_TRUE(Engine::IsAlive(first));
    EXPECT_EQ(am().curAudioCount(), 3);
}

TEST_F(AudioManagerTest, ANameCountsAsNotPlayingOnceAnyOfItsSoundsEnds) {
    std::vector<std::shared_ptr<Engine::AudioSource>> sources;
    for (int i = 0; i < 3; ++i)
        sources.push_back(am().Play(kLong, am().AudioParent().get(), false));
    ASSERT_EQ(am().SameAudioCount(kLong), 3);
    am().StopVoice(sources[1].get());
    Step(3);
    EXPECT_EQ(am().SameAudioCount(kLong), 0);
    EXPECT_EQ(am().curAudioCount(), 2);
    EXPECT_EQ(am().registeredCount(), 2u);
    EXPECT_EQ(Playing(kLong), 2);
    EXPECT_TRUE(am().Play2D(kLong, true));
    EXPECT_EQ(Playing(kLong), 3);
}

TEST_F(AudioManagerTest, SoundsEndAfterTheirClipAndGiveBackTheirCounts) {
    auto source = am().Play(kClick, nullptr, false);
    ASSERT_TRUE(source);
    auto object = source->gameObject()->shared();
    EXPECT_EQ(object->name(), kClick);
    EXPECT_EQ(object->transform()->parent(), nullptr);
    Step(40);  // 0.8 s of a 1 s clip
    EXPECT_TRUE(source->isPlaying());
    Step(15);
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_EQ(am().curAudioCount(), 0);
    EXPECT_EQ(am().registeredCount(), 0u);
    // A looping sound goes on past its length.
    auto loop = am().Play(kClick, am().AudioParent().get(), true);
    Step(100);
    EXPECT_TRUE(Engine::IsAlive(loop) && loop->isPlaying());
}

TEST_F(AudioManagerTest, TheThirtyFirstEngineSoundIsRefusedAndEventsAreNotCounted) {
    for (int i = 0; i < AudioManager::MaxAudioCount; ++i) ASSERT_TRUE(am().Play2D(kLong, false));
    EXPECT_FALSE(am().Play2D(kLong, false));
    EXPECT_FALSE(am().PlayOnPoint(kClick, {1, 2, 3}));
    EXPECT_EQ(log->Count("达到音效最大数量限制：30"), 2);
    // Events go on regardless.
    EXPECT_FALSE(am().Play2D("Assets/Prefabs/Music/ui/click"));
    ASSERT_EQ(am().EventItems("event:/ui/click").size(), 1u);
    EXPECT_TRUE(am().EventItems("event:/ui/click")[0].emitter->IsPlaying());
    EXPECT_EQ(am().curAudioCount(), 30);
    // One ends: there is room again.
    am().StopVoice(kLong);
    Step(3);
    EXPECT_EQ(am().curAudioCount(), 0);
    EXPECT_TRUE(am().Play2D(kLong, false));
}

TEST_F(AudioManagerTest, PointAndObjectPlays) {
    am().set_UseGlobalPitch(true);
    am().set_GlobalPitch(1.5f);
    ASSERT_TRUE(am().PlayOnPoint(kClick, {1, 2, 3}, 0.25f));
    Engine::GameObject* go = nullptr;
    for (auto* o : engine.AllObjects())
        if (o->name() == kClick) go = o;
    ASSERT_TRUE(go);
    EXPECT_EQ(go->transform()->parent(), am().AudioParent()->transform());
    auto s = go->GetComponent<Engine::AudioSource>();
    EXPECT_FLOAT_EQ(s->volume, 0.25f);
    EXPECT_FLOAT_EQ(s->pitch, 1.5f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 2);

    // A sound object carries its own source; object play places it and leaves it to start.
    auto boom = rm().SpawnGameObject("Assets/Prefabs/Boom.prefab");
    auto holder = Engine::GameObject::Create("holder");
    holder->transform()->set_position({10, 0, 0});
    ASSERT_TRUE(am().PlaySoundObj(boom.get(), holder.get(), 0.8f));
    EXPECT_EQ(boom->transform()->parent(), holder->transform());
    EXPECT_FLOAT_EQ(boom->transform()->position().x, 10);
    auto bs = boom->GetComponent<Engine::AudioSource>();
    EXPECT_FLOAT_EQ(bs->pitch, 1.5f);
    EXPECT_TRUE(bs->isPlaying());
    EXPECT_EQ(am().SameAudioCount(boom->name()), 1);

    am().set_UseGlobalPitch(false);
    am().RefreshAudioPitch();
    EXPECT_FLOAT_EQ(s->pitch, 1);
    EXPECT_FLOAT_EQ(bs->pitch, 1);
    // The 0.5 s clip ends; the object goes and the counts come back.
    Step(30);
    EXPECT_TRUE(boom->IsDestroyed());
    EXPECT_EQ(am().curAudioCount(), 1);
}

TEST_F(AudioManagerTest, AMissingClipLogsAndEndsSilently) {
    auto s = am().Play("Assets/Audio/none.ogg", nullptr, false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->clip, nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log->Count("Audio File:Assets/Audio/none.ogg  is null"), 1);
    Step(2);
    EXPECT_EQ(am().curAudioCount(), 0);
}

TEST_F(AudioManagerTest, EventEmitterChoice) {
    const std::string e = "event:/ui/click";
    am().PlayOneBankEvent(e, false, 2);
    auto items = am().EventItems(e);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].gameObject->name(), e);
    EXPECT_EQ(items[0].gameObject->transform()->parent(), am().AudioParent()->transform());
    // With one playing, a second is made.
    am().PlayOneBankEvent(e, false, 2);
    items = am().EventItems(e);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].emitter->IsPlaying() && items[1].emitter->IsPlaying());
    // Both play, the list holds maxPlaying: the first restarts.
    int before = items[0].emitter->playCount();
    am().PlayOneBankEvent(e, false, 2);
    EXPECT_EQ(am().EventItems(e).size(), 2u);
    EXPECT_EQ(items[0].emitter->playCount(), before + 1);
    // maxPlaying 1 stops the ones beyond it, then takes the first that is not playing.
    int second = items[1].emitter->playCount();
    am().PlayOneBankEvent(e, false, 1);
    EXPECT_EQ(items[1].emitter->playCount(), second + 1);
    EXPECT_TRUE(items[1].emitter->IsPlaying());
    // A one-shot ends after its length; then the first not playing is reused.
    Step(30);
    EXPECT_FALSE(items[0].emitter->IsPlaying());
    am().PlayOneBankEvent(e, false, 5);
    EXPECT_EQ(am().EventItems(e).size(), 2u);
    EXPECT_TRUE(items[0].emitter->IsPlaying());

    // A looping event that exists is not restarted.
    am().PlayOneBankEvent("event:/bgm/town", true, 5);
    auto town = am().EventItems("event:/bgm/town");
    int plays = town[0].emitter->playCount();
    am().PlayOneBankEvent("event:/bgm/town", true, 5);
    EXPECT_EQ(town[0].emitter->playCount(), plays);
    EXPECT_EQ(am().EventItems("event:/bgm/town").size(), 1u);
    // An event no bank has is logged and nothing plays.
    am().PlayOneBankEvent("event:/nowhere", false, 5);
    EXPECT_FALSE(am().EventItems("event:/nowhere")[0].emitter->IsPlaying());
}

TEST_F(AudioManagerTest, MusicSwitching) {
    am().PlayBGM("Assets/Prefabs/Music/bgm/town", true);
    auto town = am().EventItems("event:/bgm/town");
    ASSERT_EQ(town.size(), 1u);
    EXPECT_EQ(am().lastBGMEvent(), "event:/bgm/town");
    am().PlayBGM("Assets/Prefabs/Music/bgm/battle", true);
    // The first event's emitters are gone before the second starts.
    EXPECT_FALSE(town[0].emitter->IsPlaying());
    EXPECT_TRUE(am().EventItems("event:/bgm/town").empty());
    EXPECT_TRUE(am().EventItems("event:/bgm/battle")[0].emitter->IsPlaying());
    Step();
    EXPECT_TRUE(town[0].gameObject->IsDestroyed());

    // An engine track, then another: the first source goes and its object ends.
    am().PlayBGM(kLong, true);
    auto first = am().bgm();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->loop);
    auto firstObject = first->gameObject()->shared();
    am().PlayBGM("Assets/Prefabs/Boom.prefab", true);
    auto second = am().bgm();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    Step(3);
    EXPECT_TRUE(firstObject->IsDestroyed());
    EXPECT_EQ(am().curAudioCount(), 1);
    // The music switch: paused music refuses new tracks; pitch refresh leaves music at 1.
    am().PauseBGM();
    EXPECT_TRUE(second->isPaused());
    am().PlayBGM(kClick, true);
    EXPECT_EQ(am().bgm(), second);
    am().ResumeBGM();
    EXPECT_TRUE(second->isPlaying());
    am().StopBGM();
    EXPECT_FALSE(second->isPlaying());
}

TEST_F(AudioManagerTest, SwitchesAndPauses) {
    auto running = am().Play(kLong, nullptr, false);
    am().PauseVoice();
    EXPECT_FALSE(am().VoiceState());
    EXPECT_FALSE(am().Play2D(kClick));
    EXPECT_EQ(am().Play(kClick, nullptr, false), nullptr);
    EXPECT_FALSE(am().PlayOnPoint(kClick, {}));
    Step(2);
    EXPECT_TRUE(running->isPlaying());  // sounds already playing go on
    am().ResumeVoice();

    am().SetIsPauseAll(true);
    EXPECT_FALSE(am().Play2D(kClick));
    am().Play2D("Assets/Prefabs/Music/ui/click");  // events are not refused
    EXPECT_TRUE(am().EventItems("event:/ui/click")[0].emitter->IsPlaying());
    am().SetIsPauseAll(false);

    // Paused sounds outlive their clip and resume.
    auto click = am().Play(kClick, nullptr, false);
    am().PauseAllAudio(true);
    EXPECT_TRUE(click->isPaused());
    Step(80);
    EXPECT_TRUE(Engine::IsAlive(click));
    am().PauseAllAudio(false);
    Step(60);
    EXPECT_FALSE(Engine::IsAlive(click));

    // StopAll leaves nothing registered, playing or counted.
    am().PlayBGM("Assets/Prefabs/Music/bgm/town", true);
    am().StopAll();
    Step(3);
    EXPECT_EQ(am().registeredCount(), 0u);
    EXPECT_EQ(am().curAudioCount(), 0);
    EXPECT_EQ(am().eventCount(), 0u);
    EXPECT_EQ(am().bgm(), nullptr);
}

TEST_F(AudioManagerTest, GlobalVolumeFades) {
    am();
    for (int i = 0; i < 25; ++i) {
        am().SubGlobalVolume(1.f);
        Step();
    }
    EXPECT_NEAR(Engine::AudioListener::volume(), 0.5f, 0.03f);
    for (int i = 0; i < 40; ++i) {
        am().SubGlobalVolume(1.f);
        Step();
    }
    EXPECT_FLOAT_EQ(Engine::AudioListener::volume(), 0);
    am().ResetGlobalVolume();
    EXPECT_FLOAT_EQ(Engine::AudioListener::volume(), 1);
    // A fade over no time silences at once instead of dividing by zero.
    am().SubGlobalVolume(0);
    EXPECT_FLOAT_EQ(Engine::AudioListener::volume(), 0);
}

TEST_F(AudioManagerTest, IdleEventsAreCleanedWhenThereAreMoreThanThirty) {
    // Thirty-one events: one bank lists them.
    std::string events;
    for (int i = 0; i < 31; ++i)
        events += std::string(i ? "," : "") + R"({"path":"event:/many/)" + std::to_string(i) +
                  R"(","length":0.1})";
    set.AddAsset("Assets/SONIKAssets/Many.bytes", "Engine.TextAsset", KivTest::Bank("Many", events),
                 "assets/sonikassets/en_assetbundle");
    am().LoadAudioBank("Assets/SONIKAssets/Many.bytes");
    for (int i = 0; i < 30; ++i)
        am().PlayOneBankEvent("event:/many/" + std::to_string(i), false, 5);
    Step(150);  // 3 s: all ended, but only thirty events
    EXPECT_EQ(am().eventCount(), 30u);
    // Past thirty, the next frame drops every event none of whose emitters plays.
    am().PlayOneBankEvent("event:/many/30", false, 5);
    am().PlayOneBankEvent("event:/bgm/town", true, 5);
    auto idle = am().EventItems("event:/many/0");
    Step();
    EXPECT_EQ(am().eventCount(), 2u);
    EXPECT_EQ(am().EventItems("event:/many/30").size(), 1u);
    EXPECT_EQ(am().EventItems("event:/bgm/town").size(), 1u);
    EXPECT_TRUE(idle[0].gameObject->IsDestroyed());
}

TEST_F(AudioManagerTest, MasterBanksFollowTheAppLanguage) {
    struct Case {
        const char* language;
        const char* folder;
    };
    for (const Case& c : std::initializer_list<Case>{{"ChineseSimplified", "cn"},
                                                     {"Chinese", "cn"},
                                                     {"ChineseTraditional", "cn"},
                                                     {"English", "en"},
                                                     {"French", "en"}})
        EXPECT_EQ(AudioManager::BankFolder(c.language), c.folder) << c.language;

    language = "ChineseSimplified";
    ASSERT_EQ(am().loadedBanks().size(), 2u);
    EXPECT_EQ(am().loadedBanks().at("MasterBank"), "Assets/SONIKAssets/cn/MasterBank.bytes");
    EXPECT_EQ(am().loadedBanks().at("MasterBank.strings"),
              "Assets/SONIKAssets/cn/MasterBank.strings.bytes");
    EXPECT_EQ(Engine::AudioMiddleware::LoadedBanks(),
              (std::vector<std::string>{"Master_cn", "Strings_cn"}));
    am().PlayOneBankEvent("event:/vo/cn", false, 1);
    EXPECT_TRUE(am().EventItems("event:/vo/cn")[0].emitter->IsPlaying());

    // A loaded name is not loaded again; unloading forgets it; destruction unloads the rest.
    am().LoadAudioBank("Assets/SONIKAssets/cn/MasterBank.bytes");
    EXPECT_EQ(Engine::AudioMiddleware::LoadedBanks().size(), 2u);
    am().UnloadAudioBank("MasterBank");
    EXPECT_EQ(Engine::AudioMiddleware::LoadedBanks(), (std::vector<std::string>{"Strings_cn"}));
    EXPECT_EQ(am().loadedBanks().count("MasterBank"), 0u);
    am().UnloadAudioBank("MasterBank");  // not loaded: nothing
    Engine::Runtime::Current().DestroyImmediate(audioObject.get());
    EXPECT_TRUE(Engine::AudioMiddleware::LoadedBanks().empty());
}

TEST_F(AudioManagerTest, ABadBankIsLoggedAndNotRecorded) {
    set.AddAsset("Assets/SONIKAssets/Bad.bytes", "Engine.TextAsset", R"({"bank":"Bad","events":[
        {"path":"ui/click"}]})",
                 "assets/sonikassets/en_assetbundle");
    set.AddAsset("Assets/SONIKAssets/Twice.bytes", "Engine.TextAsset",
                 KivTest::Bank("Master_en", ""), "assets/sonikassets/en_assetbundle");
    am().LoadAudioBank("Assets/SONIKAssets/Bad.bytes");
    am().LoadAudioBank("Assets/SONIKAssets/Twice.bytes");
    EXPECT_TRUE(log->Has("Assets/SONIKAssets/Bad.bytes: bank event path must start with event:/"));
    EXPECT_TRUE(log->Has("Assets/SONIKAssets/Twice.bytes: bank already loaded: Master_en"));
    EXPECT_EQ(am().loadedBanks().size(), 2u);
}

TEST_F(AudioManagerTest, TheListenerGoesOnTheMainCamera) {
    auto other = Engine::GameObject::Create("OtherCamera");
    other->AddComponent<Engine::Camera>();
    auto named = Engine::GameObject::Create("MainCamera");  // no camera on it
    auto off = Engine::GameObject::Create("MainCamera");
    off->AddComponent<Engine::Camera>()->set_enabled(false);  // not among the cameras
    auto camera = Engine::GameObject::Create("MainCamera");
    camera->AddComponent<Engine::Camera>();
    am();
    EXPECT_TRUE(camera->GetComponent<Engine::AudioEventListener>());
    EXPECT_FALSE(named->GetComponent<Engine::AudioEventListener>());
    EXPECT_FALSE(other->GetComponent<Engine::AudioEventListener>());
    EXPECT_FALSE(off->GetComponent<Engine::AudioEventListener>());
    // The banks load either way; a second manager adds no second listener.
    EXPECT_EQ(am().loadedBanks().size(), 2u);
    auto again = Engine::GameObject::Create("AudioManager2");
    again->AddComponent<AudioManager>();
    EXPECT_EQ(camera->GetComponents<Engine::AudioEventListener>().size(), 1u);
    Engine::DestroyImmediate(again);
}

}  // namespace

namespace {

// The sample package's template and banks serve the manager as they are packed.
TEST_F(AudioManagerTest, TheSamplePackageCarriesTheTemplateAndBothBanks) {
    for (const char* lang : {"ChineseTraditional", "English"}) {
        set = KivPack::ContentPacker(std::filesystem::path(KIV_SOURCE_DIR) / "content").Load();
        language = lang;
        std::string folder = AudioManager::BankFolder(lang);
        EXPECT_EQ(am().loadedBanks().size(), 2u) << lang;
        EXPECT_EQ(Engine::AudioMiddleware::LoadedBanks(),
                  (std::vector<std::string>{"Master_" + folder, "Master_" + folder + ".strings"}));
        am().Play2D("Assets/Prefabs/Music/ui/ty/ui_ty107");
        EXPECT_TRUE(am().EventItems("event:/ui/ty/ui_ty107")[0].emitter->IsPlaying());
        auto s = am().Play("Assets/Audio/none.ogg", nullptr, false);  // the template is there
        EXPECT_TRUE(s);
        Engine::Runtime::Current().DestroyImmediate(audioObject.get());
        audioObject.reset();
        audio.reset();
        Recreate();
    }
}

}  // namespace

namespace {

TEST_F(AudioManagerTest, VoicePlayersObeyTheSoundSwitch) {
    am();
    auto go = Engine::GameObject::Create("voice");
    go->SetActive(false);
    auto voice = go->AddComponent<Kiv::SonikVoicePlayer>();
    voice->eventPath = "event:/ui/click";
    voice->playEvent = Engine::EmitterGameEvent::ObjectEnable;
    voice->stopEvent = Engine::EmitterGameEvent::ObjectDisable;
    am().PauseVoice();
    go->SetActive(true);
    EXPECT_FALSE(voice->IsPlaying());
    go->SetActive(false);
    am().ResumeVoice();
    go->SetActive(true);
    EXPECT_TRUE(voice->IsPlaying());
    go->SetActive(false);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(AudioManagerTest, TheEffectToolCreatesItsTemplatesHalfASecondApart) {
    auto original = Engine::GameObject::Create("fx");
    original->AddComponent<Engine::Animator>();
    auto bench = Engine::GameObject::Create("bench")->AddComponent<Kiv::SoundEffectTool>();
    bench->golist = {original, original, original};
    bench->aniState = {3, 4, 5};
    auto copies = [] {
        std::vector<Engine::GameObject*> out;
        for (auto* go : Engine::Runtime::Current().AllObjects())
            if (go->name() == "fx(Clone)") out.push_back(go);
        return out;
    };
    Step(2);  // the first at once
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(copies()[0]->GetComponent<Engine::Animator>()->GetInteger("state"), 3);
    Step(24);  // 0.52 s
    EXPECT_EQ(copies().size(), 2u);
    Step(25);
    ASSERT_EQ(copies().size(), 3u);
    EXPECT_FLOAT_EQ(copies()[2]->transform()->position().z, 2);
    Step(50);
    EXPECT_EQ(copies().size(), 3u);
}

}  // namespace
