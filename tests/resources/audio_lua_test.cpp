// Lua scripts driving the audio manager through its bindings on a real LuaJIT state.
#include "support/LuaScript.h"
#include "AudioFixture.h"

#include "engine/lua/LuaState.h"

void KivLuaBindings_engine_assets(Engine::LuaState& lua);
void KivLuaBindings_engine_audio(Engine::LuaState& lua);
void KivLuaBindings_resources_audio(Engine::LuaState& lua);

namespace {

// The Lua state is a member, so it is still open while TearDown destroys the audio manager and
// closes only with the fixture object.
struct AudioLuaTest : KivTest::AudioFixture {
    Engine::LuaState lua;
    void SetUp() override {
        AudioFixture::SetUp();
        KivLuaBindings_engine_assets(lua);
        KivLuaBindings_engine_audio(lua);
        KivLuaBindings_resources_audio(lua);
    }
    void Run(const std::string& code) { KivTest::RunLua(lua, code); }
};

TEST_F(AudioLuaTest, ScriptsPlayStopAndSwitch) {
    // The comma runs am() first, which creates the manager, and then yields the shared pointer.
    // Passing audio alone would hand Lua a null pointer, since nothing has called am() yet.
    lua.SetGlobal("am", audio = (am(), audio));
    // The order matters: the looping long.ogg must still play when a checked Play of the same name
    // returns nil, and when RefreshAudioPitch sets its pitch to 2. It is stopped only after that.
    Run(R"(
        assert(AudioManager.Instance == am)
        assert(AudioManager.MaxAudioCount == 30)
        local parent = am.AudioParent
        assert(parent.name == "AudioParent")
        local src = am:Play("Assets/Audio/long.ogg", parent, true)
        assert(src.loop and src.isPlaying and src.clip.length == 100)
        assert(am:Play("Assets/Audio/long.ogg", parent, false, true, false) == nil)
        assert(am:Play2D("Assets/Audio/click.ogg"))
        assert(not am:Play2D("Assets/Audio/click.ogg", true))
        assert(am:Play2D("Assets/Audio/click.ogg", false, false))
        assert(am:PlayOnPoint("Assets/Audio/click.ogg", Vector3(1, 2, 3)))
        assert(am:PlayOnPoint("Assets/Audio/click.ogg", Vector3(1, 2, 3), 0.5))
        -- "click1.ogg" has no clip: a silent source is still made
        assert(am:Play2DRandom("Assets/Audio/click{0}.ogg", 1))
        am:PauseVoice()
        assert(not am:VoiceState() and not am:Play2D("Assets/Audio/click.ogg"))
        am:ResumeVoice()
        am.UseGlobalPitch = true
        am.GlobalPitch = 2
        am:RefreshAudioPitch()
        assert(src.pitch == 2)
        am:PlayOneBankEvent("event:/ui/click", false, 3)
        am:PlayBankEvent("event:/ui/click", Vector3(0, 0, 0), 3)
        am:PlayBGM("Assets/Prefabs/Music/bgm/town", true)
        am:StopVoice("Assets/Audio/long.ogg")
        am:StopVoice(src)
        am:SetIsPauseAll(true)
        assert(not am:Play2D("Assets/Audio/click.ogg"))
        am:SetIsPauseAll(false)
        am:SubGlobalVolume(0)
        assert(AudioListener.volume == 0)
        am:ResetGlobalVolume()
        assert(AudioListener.volume == 1)
        am:ClearOnInitScene()
        am:Init()
    )");
    // PlayOneBankEvent made one emitter and PlayBankEvent a second, within the limit of 3 that
    // both calls pass.
    EXPECT_EQ(audio->EventItems("event:/ui/click").size(), 2u);
    // The script passed the asset-style path Assets/Prefabs/Music/bgm/town, and the manager keeps
    // it in its event form.
    EXPECT_EQ(audio->lastBGMEvent(), "event:/bgm/town");
    // Lets a few frames pass so that the stopped sounds have left the counts.
    Step(3);
    EXPECT_EQ(audio->SameAudioCount("Assets/Audio/long.ogg"), 0);
    Run(R"(
        am:UnloadAudioBank("MasterBank")
        am:LoadAudioBank("Assets/SONIKAssets/en/MasterBank.bytes")
        am:StopAll()
    )");
    // Unloading MasterBank leaves only the strings bank, and loading it again by path brings the
    // number back to 2.
    EXPECT_EQ(audio->loadedBanks().size(), 2u);
    // StopAll drops the event entries themselves, including the town music and the click emitters.
    EXPECT_EQ(audio->eventCount(), 0u);
}

}  // namespace
