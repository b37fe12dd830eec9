#pragma once
// Plays every sound of the game. A name with a "." is an engine sound (an "ogg" clip on a copy of
// the audio-source template, or a sound-object template of its own); a name without is an event
// of the audio middleware, played through emitter objects under AudioParent. Engine sounds are
// limited (MaxAudioCount at once, a name refused once its count is above MaxSameAudioCount),
// registered by GUID for pause, pitch and stop, and counted down as they end. One music track
// (engine sound or event), the music and sound-effect switches, and the middleware banks of the
// app language. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioEmitter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "util/CompTracker.h"

namespace Kiv {

class AudioObject;

class AudioManager : public CompTracker {
public:
    static constexpr int MaxAudioCount = 30;
    static constexpr int MaxSameAudioCount = 100;
    static constexpr const char* kAudioSourceTemplate = "Assets/Prefabs/AudioSource.prefab";
    static constexpr const char* kMasterBank = "Assets/SONIKAssets/{0}/MasterBank.bytes";
    static constexpr const char* kMasterStringsBank =
        "Assets/SONIKAssets/{0}/MasterBank.strings.bytes";
    static constexpr size_t kEventListCapacity = 100;

    struct Item {
        std::shared_ptr<Engine::GameObject> gameObject;
        std::shared_ptr<Engine::AudioEmitter> emitter;
        bool alive() const { return Engine::IsAlive(gameObject) && Engine::IsAlive(emitter); }
    };

    // The live manager (ioo.audioManager holds the same one); null when there is none.
    static AudioManager* Instance();
    static void RegisterTypes();

    // ---- name forms ---------------------------------------------------------------------
    // Lower-cased, "assets/prefabs/music" replaced by "event:".
    static std::string EventPath(const std::string& name);
    // The text between the first and second "." (after the first when there is no second);
    // empty without a ".".
    static std::string SoundKind(const std::string& name);
    // {0} replaced by a random integer from 1 to num.
    static std::string RandomName(const std::string& name, int num);
    // The bank folder of a language name: "cn" for the Chinese ones, else "en".
    static std::string BankFolder(const std::string& languageName);

    // ---- play ---------------------------------------------------------------------------
    std::shared_ptr<Engine::AudioSource> Play(const std::string& audioName, Engine::GameObject* go,
                                              bool loop);
    std::shared_ptr<Engine::AudioSource> Play(const std::string& audioName, Engine::GameObject* go,
                                              bool loop, bool checkPlaying, bool isStopcur);
    bool Play2D(const std::string& audioName);
    bool Play2D(const std::string& audioName, bool forcePlay);
    bool Play2D(const std::string& audioName, bool forcePlay, bool isStopCur);
    bool Play2DRandom(const std::string& audioName, int num);
    bool PlayOnPoint(const std::string& audioName, const Engine::Vector3& point, float volume = 1);
    bool PlayRandomOnPoint(const std::string& audioName, int num, const Engine::Vector3& point,
                           float volume = 1);
    bool PlaySoundObj(Engine::GameObject* audioGo, Engine::GameObject* parent, float pitch);
    void PlayBGM(const std::string& audioName, bool loop);
    void PlayBankEvent(const std::string& eventName, const Engine::Vector3& point, int maxPlaying);
    void PlayOneBankEvent(const std::string& eventName, bool loop, int maxPlaying);

    // ---- stop, pause, switches ----------------------------------------------------------
    void StopVoice(const std::string& audioName);
    void StopVoice(Engine::AudioSource* source);
    void StopEventByName(const std::string& eventName);
    void StopAll();
    void StopAllEventMusic();
    void StopBGM();
    void PauseBGM();
    void ResumeBGM();
    void PauseVoice() { _voideState = false; }
    void ResumeVoice() { _voideState = true; }
    bool VoiceState() const { return _voideState; }
    bool BGMState() const { return _bgmState; }
    void PauseAllAudio(bool flag);
    void SetIsPauseAll(bool flag) { _isStopAll = flag; }
    bool isStopAll() const { return _isStopAll; }
    void RefreshAudioPitch();
    // Called once per frame, fades the global volume out over totalTime seconds.
    void SubGlobalVolume(float totalTime);
    void ResetGlobalVolume();
    void ClearOnInitScene() {}
    void Init() {}

    // ---- banks --------------------------------------------------------------------------
    void LoadAudioBank(const std::string& path);
    void UnloadAudioBank(const std::string& name);
    const std::map<std::string, std::string>& loadedBanks() const { return _bankm; }

    // ---- the parts Lua and tests look at ------------------------------------------------
    std::shared_ptr<Engine::GameObject> AudioParent() const { return _audioParent; }
    float GlobalPitch() const { return _globalPitch; }
    void set_GlobalPitch(float pitch) { _globalPitch = pitch; }
    bool UseGlobalPitch() const { return _useGlobalPitch; }
    void set_UseGlobalPitch(bool use) { _useGlobalPitch = use; }
    int curAudioCount() const { return _curAudioCount; }
    // The name's count, 0 without an entry.
    int SameAudioCount(const std::string& name) const;
    size_t registeredCount() const { return m_audioGuidList.size(); }
    std::shared_ptr<Engine::AudioSource> bgm() const;
    const std::string& lastBGMEvent() const { return _lastBGMEvent; }
    // The event's emitter items, empty when it has none.
    std::vector<Item> EventItems(const std::string& eventName) const;
    size_t eventCount() const { return _b2m.size(); }

    bool CheckAudioList(const std::string& name, bool isStopcur);
    std::shared_ptr<Engine::AudioClip> LoadAudioClip(const std::string& path);
    void AudioPlayComplete(AudioObject& audioObject);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Engine::AudioSource> EnginePlay(const std::string& name,
                                                    const Engine::Vector3& point, float volume,
                                                    float pitch, bool loop, int maxPlaying);
    std::shared_ptr<Engine::AudioSource> ObjectPlay(Engine::GameObject* object,
                                                    Engine::GameObject* parent, float pitch,
                                                    bool loop);
    std::shared_ptr<Engine::AudioSource> CreateSource(const std::string& name,
                                                      const Engine::Vector3& point);
    // The 30-sound limit (logged) and the per-name limit.
    bool WithinLimits(const std::string& name);
    void Register(Engine::AudioSource& source, const std::string& name);
    Item NewItem(const std::string& eventName);
    static void Restart(const Item& item);
    void DestroyItems(std::vector<Item>& items);
    void PlaceListener();
    void LoadMasterBanks();

    int _curAudioCount = 0;
    std::map<std::string, int> _sameAudioCountList;
    std::map<std::string, std::shared_ptr<Engine::AudioClip>> dicAudioItem;
    std::map<std::string, Engine::WeakRef<Engine::AudioSource>> m_audioGuidList;
    float _globalPitch = 1;
    bool _useGlobalPitch = false;
    std::shared_ptr<Engine::GameObject> _audioParent;
    bool _isStopAll = false;
    Engine::WeakRef<Engine::AudioSource> m_BGM;
    std::map<std::string, std::vector<Item>> _b2m;
    bool _bgmState = true;
    bool _voideState = true;
    float _lastRecordTime = 0;
    std::string _lastBGMEvent;
    std::map<std::string, std::string> _bankm;
    // The middleware's own name of each bank loaded here.
    std::map<std::string, std::string> _bankHandles;
    static constexpr const char* _eventHeadReplace = "assets/prefabs/music";
    static constexpr const char* _eventHead = "event:";
};

}  // namespace Kiv
