// The Lua face of sound: the audio manager and the engine sounds it hands out.
#include <lua.hpp>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "resources/audio/AudioManager.h"
#include "resources/audio/AudioObject.h"
#include "resources/audio/SonikVoicePlayer.h"

// Binds by chained calls on LuaClass. A plain member pointer is used where one C++ signature
// serves, and a lambda where Lua gets several forms of one name. The lambdas spell out each
// argument list because a function pointer type carries no default arguments, and an overloaded
// name would need a choice or a cast.
KIV_LUA_BINDINGS(resources_audio) {
    using Engine::GameObject;
    using Engine::LuaClass;
    using Engine::Vector3;
    using Kiv::AudioManager;
    using Src = std::shared_ptr<Engine::AudioSource>;
    // Comes first, so that the manager's own type registration is complete before the Lua classes
    // are described.
    AudioManager::RegisterTypes();

    // Instance is bound as a function, not as a pointer taken at registration, while the two
    // limits are passed as plain values. AudioParent has a getter alone; GlobalPitch and
    // UseGlobalPitch have a setter as well. StopVoice takes either a name or a source, so a script
    // can stop just the source it got from Play.
    LuaClass<AudioManager>(lua, "Kiv.AudioManager")
        .Base<Kiv::CompTracker>()
        .Base<Engine::Behaviour>()
        .Constant("MaxAudioCount", AudioManager::MaxAudioCount)
        .Constant("MaxSameAudioCount", AudioManager::MaxSameAudioCount)
        .StaticProperty("Instance", [] { return AudioManager::Instance(); })
        .Method("Play",
                [](AudioManager& m, const std::string& name, GameObject* go, bool loop) -> Src {
                    // The declared return type Src makes both Play forms give Lua the same
                    // shared_ptr type.
                    return m.Play(name, go, loop);
                })
        .Method("Play",
                [](AudioManager& m, const std::string& name, GameObject* go, bool loop,
                   bool checkPlaying, bool isStopcur) -> Src {
                    // The two flags come as a pair: Play is bound with three or five arguments,
                    // not four. Play2D differs, since its flags can be added one at a time.
                    return m.Play(name, go, loop, checkPlaying, isStopcur);
                })
        .Method("Play2D", [](AudioManager& m, const std::string& name) { return m.Play2D(name); })
        .Method("Play2D", [](AudioManager& m, const std::string& name,
                             bool forcePlay) { return m.Play2D(name, forcePlay); })
        .Method("Play2D", [](AudioManager& m, const std::string& name, bool forcePlay,
                             bool isStopCur) { return m.Play2D(name, forcePlay, isStopCur); })
        .Method("Play2DRandom", &AudioManager::Play2DRandom)
        .Method("PlayOnPoint", [](AudioManager& m, const std::string& name,
                                  const Vector3& p) { return m.PlayOnPoint(name, p); })
        .Method("PlayOnPoint", [](AudioManager& m, const std::string& name, const Vector3& p,
                                  float volume) { return m.PlayOnPoint(name, p, volume); })
        .Method("PlayRandomOnPoint",
                [](AudioManager& m, const std::string& name, int num, const Vector3& p) {
                    // Without a volume argument the choice of volume is left to the manager; num
                    // is passed on unchanged in both forms.
                    return m.PlayRandomOnPoint(name, num, p);
                })
        .Method("PlayRandomOnPoint",
                [](AudioManager& m, const std::string& name, int num, const Vector3& p,
                   float volume) { return m.PlayRandomOnPoint(name, num, p, volume); })
        .Method("PlaySoundObj", &AudioManager::PlaySoundObj)
        .Method("PlayBGM", &AudioManager::PlayBGM)
        .Method("PlayBankEvent", &AudioManager::PlayBankEvent)
        .Method("PlayOneBankEvent", &AudioManager::PlayOneBankEvent)
        .Method("StopVoice", [](AudioManager& m, const std::string& name) { m.StopVoice(name); })
        .Method("StopVoice",
                [](AudioManager& m, Engine::AudioSource* source) { m.StopVoice(source); })
        .Method("StopEventByName", &AudioManager::StopEventByName)
        .Method("StopBGM", &AudioManager::StopBGM)
        .Method("StopAll", &AudioManager::StopAll)
        .Method("StopAllEventMusic", &AudioManager::StopAllEventMusic)
        .Method("PauseBGM", &AudioManager::PauseBGM)
        .Method("ResumeBGM", &AudioManager::ResumeBGM)
        .Method("PauseVoice", &AudioManager::PauseVoice)
        .Method("ResumeVoice", &AudioManager::ResumeVoice)
        .Method("VoiceState", &AudioManager::VoiceState)
        .Method("PauseAllAudio", &AudioManager::PauseAllAudio)
        .Method("SetIsPauseAll", &AudioManager::SetIsPauseAll)
        .Method("RefreshAudioPitch", &AudioManager::RefreshAudioPitch)
        .Method("SubGlobalVolume", &AudioManager::SubGlobalVolume)
        .Method("ResetGlobalVolume", &AudioManager::ResetGlobalVolume)
        .Method("LoadAudioBank", &AudioManager::LoadAudioBank)
        .Method("UnloadAudioBank", &AudioManager::UnloadAudioBank)
        .Method("ClearOnInitScene", &AudioManager::ClearOnInitScene)
        .Method("Init", &AudioManager::Init)
        .Property("AudioParent", &AudioManager::AudioParent)
        .Property("GlobalPitch", &AudioManager::GlobalPitch, &AudioManager::set_GlobalPitch)
        .Property("UseGlobalPitch", &AudioManager::UseGlobalPitch,
                  &AudioManager::set_UseGlobalPitch);

    // Guid and IsOver are bound with getters alone, so this binding gives scripts no setter for
    // them. A script affects the sound through Pause and UnPause.
    LuaClass<Kiv::AudioObject>(lua, "Kiv.AudioObject")
        .Base<Engine::Behaviour>()
        .Property("Guid", &Kiv::AudioObject::Guid)
        .Property("IsOver", &Kiv::AudioObject::IsOver)
        .Method("Pause", &Kiv::AudioObject::Pause)
        .Method("UnPause", &Kiv::AudioObject::UnPause);
    // Adds no members of its own: what the class changes is a protected C++ override, so scripts
    // see just the name and the emitter base.
    LuaClass<Kiv::SonikVoicePlayer>(lua, "Kiv.SonikVoicePlayer").Base<Engine::AudioEmitter>();
}
