/*
 * Play and EnginePlay route a request by its name: one with a "." passes WithinLimits and
 * CreateSource and ends in Register, while any other becomes an event path for PlayOneBankEvent.
 * Register attaches an AudioObject whose end callback, AudioPlayComplete, drops the registration,
 * so stopping a sound mostly means destroying its source or object and letting the callback
 * follow. Events bypass those limits and keep reusable emitters in _b2m, which Update thins out.
 * Awake prepares what the rest relies on: the published instance, the parent object and the master
 * banks.
 */
#include "resources/audio/AudioManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

#include "engine/app/Application.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioEventListener.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMiddleware.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "resources/ResourceManager.h"
#include "resources/audio/AudioObject.h"
#include "resources/audio/SonikVoicePlayer.h"
#include "resources/audio/SoundEffectTool.h"
#include "ui/UIEventListenerManager.h"
#include "util/Debugger.h"
#include "util/Format.h"
#include "util/Util.h"

namespace Kiv {

namespace {

// Set in Awake and cleared in OnDestroy; being weak, it does not keep the manager alive.
Engine::WeakRef<AudioManager> g_instance;

// The UI event listeners play their click sound through the live manager.
const bool g_clickSound = [] {
    // The manager is looked up at each click rather than captured, so a click before Awake or
    // after OnDestroy is silent instead of reaching a dead object. The bool returned below exists
    // only to run this assignment during static initialisation.
    UIEventListenerManager::clickSoundPlayer() = [](const std::string& name) {
        if (AudioManager* a = AudioManager::Instance()) a->Play2D(name);
    };
    return true;
}();

// Makes the keys of m_audioGuidList from two random 64-bit words. Bits 12 to 15 of a carry the
// version digit and the top two bits of b the variant, so the third group starts with 4 and the
// fourth with 8, 9, a or b. The text takes 36 characters and a terminator, which fits the buffer.
std::string NewGuidText() {
    static std::mt19937_64 rng{std::random_device{}()};
    uint64_t a = rng(), b = rng();
    // Version 4, variant 1.
    a = (a & 0xFFFFFFFFFFFF0FFFull) | 0x4000ull;
    b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(a >> 32),
                  unsigned((a >> 16) & 0xFFFF), unsigned(a & 0xFFFF), unsigned(b >> 48),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, because an empty match is found at
// every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Throws when there is no ResourceManager. LoadAudioClip and LoadMasterBanks catch that;
// CreateSource, PlayBGM and LoadAudioBank let it through to their caller.
ResourceManager& Resources() {
    ResourceManager* rm = ResourceManager::Instance();
    if (!rm) throw std::runtime_error("AudioManager: no ResourceManager");
    return *rm;
}

}  // namespace

AudioManager* AudioManager::Instance() {
    return g_instance.get();
}

void AudioManager::RegisterTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::AudioSource::RegisterType();
    Engine::AudioEventListener::RegisterType();
    AudioObject::RegisterType();
    SonikVoicePlayer::RegisterType();
    SoundEffectTool::RegisterType();
    Engine::TypeRegistry::Get().Register<AudioManager, Engine::Behaviour>("Kiv.AudioManager");
}

// ---- name forms ---------------------------------------------------------------------------

std::string AudioManager::EventPath(const std::string& name) {
    std::string lower = name;
    // Lowering comes first because the prefix to replace is spelled in lower case:
    // "Assets/Prefabs/Music/Boss" turns into "assets/prefabs/music/boss" and then "event:/boss".
    // The unsigned char parameter matters, since std::tolower is undefined for negative values
    // such as bytes of UTF-8 text.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ReplaceAll(lower, _eventHeadReplace, _eventHead);
}

std::string AudioManager::SoundKind(const std::string& name) {
    size_t first = name.find('.');
    if (first == std::string::npos) return {};
    // For "hit.ogg.bytes" the dots are at 3 and 7, so 3 characters from position 4 give "ogg". A
    // dot in a folder name counts as the first one too.
    size_t second = name.find('.', first + 1);
    return name.substr(first + 1,
                       second == std::string::npos ? std::string::npos : second - first - 1);
}

// With "hit{0}.ogg" and 3 the range is 1 to 4 without the 4, giving hit1, hit2 or hit3. A name
// without "{0}" comes back unchanged.
std::string AudioManager::RandomName(const std::string& name, int num) {
    // Range excludes its maximum; a count below 1 gives 1.
    int pick = num >= 1 ? Engine::Random::Range(1, num + 1) : 1;
    return ReplaceAll(name, "{0}", std::to_string(pick));
}

std::string AudioManager::BankFolder(const std::string& languageName) {
    if (languageName == "Chinese" || languageName == "ChineseSimplified" ||
        languageName == "ChineseTraditional")
        return "cn";
    return "en";
}

// ---- lifecycle ----------------------------------------------------------------------------

void AudioManager::Awake() {
    RegisterTypes();
    g_instance = Engine::WeakRef<AudioManager>(this);
    _audioParent = Engine::GameObject::Create("AudioParent");
    Engine::DontDestroyOnLoad(_audioParent);
    LoadMasterBanks();
    PlaceListener();
}

// The host's language wins, and the system language is used when the host gives none. Each bank
// has its own try block, so a failure with the first is logged and the second is still attempted.
void AudioManager::LoadMasterBanks() {
    auto& lang = Util::host().appLanguageName;
    std::string language = lang ? lang() : std::string();
    if (language.empty())
        language = Engine::SystemLanguageName(Engine::Application::systemLanguage());
    std::string folder = BankFolder(language);
    for (const char* form : {kMasterBank, kMasterStringsBank}) {
        std::string path = Format(form, folder);
        try {
            LoadAudioBank(path);
        } catch (const std::exception& e) {
            Debugger::LogError("{0}: {1}", path, e.what());
        }
    }
}

// Only the first camera whose object is named "MainCamera" is used, and a listener already there
// is kept, so repeated calls add no second one. Without such a camera nothing is placed.
void AudioManager::PlaceListener() {
    for (Engine::Camera* camera : Engine::Camera::allCameras()) {
        Engine::GameObject* go = camera->gameObject();
        if (!go || go->name() != "MainCamera") continue;
        if (!go->GetComponent<Engine::AudioEventListener>())
            go->AddComponent<Engine::AudioEventListener>();
        return;
    }
}

// Sweeps idle events at most every 2 seconds and only while more than 30 are held, so a small set
// keeps its emitters for reuse. An event with one playing item keeps its whole list; items whose
// objects are gone count as not playing. The time is recorded only after a sweep, so the first
// frame past both limits acts at once.
void AudioManager::Update() {
    float now = Engine::Time::time();
    if (now - _lastRecordTime < 2 || _b2m.size() <= 30) return;
    for (auto it = _b2m.begin(); it != _b2m.end();) {
        bool playing = std::any_of(it->second.begin(), it->second.end(), [](const Item& i) {
            return i.alive() && i.emitter->IsPlaying();
        });
        if (playing) {
            ++it;
            continue;
        }
        DestroyItems(it->second);
        // erase returns the next valid iterator, which is why this branch must not increment.
        it = _b2m.erase(it);
    }
    _lastRecordTime = now;
}

void AudioManager::OnDestroy() {
    // Each unload is guarded separately, so one bank that throws does not keep the others loaded.
    for (auto& [name, handle] : _bankHandles) {
        try {
            Engine::AudioMiddleware::UnloadBank(handle);
        } catch (const std::exception& e) {
            Debugger::LogInfo("{0}", e.what());
        }
    }
    _bankHandles.clear();
    _bankm.clear();
    // Another manager may have published itself in its own Awake since then, and its reference
    // must survive this one's destruction.
    if (g_instance.get() == this) g_instance.reset();
}

// ---- engine sounds ------------------------------------------------------------------------

int AudioManager::SameAudioCount(const std::string& name) const {
    auto it = _sameAudioCountList.find(name);
    return it == _sameAudioCountList.end() ? 0 : it->second;
}

std::shared_ptr<Engine::AudioSource> AudioManager::bgm() const {
    return m_BGM.lock();
}

bool AudioManager::WithinLimits(const std::string& name) {
    if (_curAudioCount >= MaxAudioCount) {
        Debugger::LogWarning("达到音效最大数量限制：{0}", _curAudioCount);
        return false;
    }
    return SameAudioCount(name) <= MaxSameAudioCount;
}

// Needs the source to be on its object already, because the AudioObject finds it there in Awake.
// The counts rise here and come down in AudioPlayComplete, so a sound that was started must pass
// through here once.
void AudioManager::Register(Engine::AudioSource& source, const std::string& name) {
    ++_curAudioCount;
    ++_sameAudioCountList[name];
    auto object = source.gameObject()->AddComponent<AudioObject>();
    object->Guid = NewGuidText();
    object->AudioItem = source.clip;
    // The weak reference lets a sound outlive the manager: its end callback then finds null and
    // does nothing.
    Engine::WeakRef<AudioManager> self(this);
    object->CompletelyPlayedDelegate = [self](AudioObject& o) {
        if (AudioManager* m = self.get()) m->AudioPlayComplete(o);
    };
    m_audioGuidList[object->Guid] = Engine::WeakRef<Engine::AudioSource>(&source);
}

// Runs from AudioObject::OnDestroy, whatever ended the sound. Erasing a GUID that StopAll has
// already cleared is harmless, and the total is still lowered then.
void AudioManager::AudioPlayComplete(AudioObject& audioObject) {
    m_audioGuidList.erase(audioObject.Guid);
    if (audioObject.gameObject()) _sameAudioCountList.erase(audioObject.gameObject()->name());
    --_curAudioCount;
}

std::shared_ptr<Engine::AudioClip> AudioManager::LoadAudioClip(const std::string& path) {
    auto load = [&]() -> std::shared_ptr<Engine::AudioClip> {
        try {
            return std::dynamic_pointer_cast<Engine::AudioClip>(
                Resources().SpawnRawResources(path, Engine::AudioClip::StaticType()));
        } catch (const std::exception&) {
            // The loader has said why; the sound plays silence.
            return nullptr;
        }
    };
    // The result is cached even when it is null, but a null or destroyed clip is loaded again
    // below on each call. A failed load is therefore not final, and a clip destroyed elsewhere is
    // replaced in the cache.
    auto it = dicAudioItem.find(path);
    std::shared_ptr<Engine::AudioClip> clip;
    if (it != dicAudioItem.end()) {
        clip = it->second;
    } else {
        clip = load();
        dicAudioItem[path] = clip;
    }
    if (!Engine::IsAlive(clip)) {
        Debugger::LogWarning("Audio File:" + path + "  is null");
        clip = load();
        dicAudioItem[path] = clip;
    }
    return clip;
}

std::shared_ptr<Engine::AudioSource> AudioManager::CreateSource(const std::string& name,
                                                                const Engine::Vector3& point) {
    if (name.find('.') == std::string::npos) {
        Debugger::LogError("{0}不能使用", name);
        return nullptr;
    }
    std::shared_ptr<Engine::GameObject> go;
    std::shared_ptr<Engine::AudioSource> source;
    // An "ogg" name is a bare clip and needs the shared template to carry it; any other kind is
    // itself the path of an object to spawn. A clip that fails to load still yields a source, just
    // one without sound.
    if (SoundKind(name) == "ogg") {
        go = Resources().SpawnGameObject(kAudioSourceTemplate, false);
        if (go) source = go->GetComponent<Engine::AudioSource>();
        if (source) source->clip = LoadAudioClip(name);
    } else {
        go = Resources().SpawnGameObject(name, false);
        if (go) source = go->GetComponent<Engine::AudioSource>();
    }
    if (!source) {
        // A template without a source cannot sound; leave nothing behind.
        Debugger::LogError("{0}不能使用", name);
        if (go) Engine::Destroy(go);
        return nullptr;
    }
    go->transform()->SetParent(_audioParent ? _audioParent->transform() : nullptr, true);
    go->transform()->set_localPosition(point);
    // The object takes the full sound name because StopVoice and AudioPlayComplete identify a
    // sound by its object's name. Renaming it later would break both lookups.
    go->set_name(name);
    return source;
}

std::shared_ptr<Engine::AudioSource> AudioManager::Play(const std::string& audioName,
                                                        Engine::GameObject* go, bool loop) {
    return Play(audioName, go, loop, false, false);
}

// The order of the checks decides what each switch covers: _voideState blocks everything, while
// _isStopAll is tested after the event branch and so blocks only engine sounds. Events return null
// even when they play, so a null result, or false from Play2D, does not prove silence.
std::shared_ptr<Engine::AudioSource> AudioManager::Play(const std::string& audioName,
                                                        Engine::GameObject* go, bool loop,
                                                        bool checkPlaying, bool isStopcur) {
    if (!_voideState) return nullptr;
    if (audioName.find('.') == std::string::npos) {
        PlayOneBankEvent(EventPath(audioName), loop, 100);
        return nullptr;
    }
    if (_isStopAll) return nullptr;
    if (checkPlaying && CheckAudioList(audioName, isStopcur)) return nullptr;
    if (!WithinLimits(audioName)) return nullptr;
    auto source = CreateSource(audioName, Engine::Vector3::zero());
    if (!source) return nullptr;
    source->gameObject()->transform()->SetParent(go ? go->transform() : nullptr, true);
    source->loop = loop;
    source->set_enabled(true);
    // The source starts before its AudioObject gets an Update, since that component destroys the
    // object as soon as it finds the source not playing.
    source->Play();
    Register(*source, audioName);
    return source;
}

// True means the caller should not play. With isStopcur and exactly one counted copy, that copy is
// stopped and false lets the new one take its place; with two or more copies the request is
// refused.
bool AudioManager::CheckAudioList(const std::string& name, bool isStopcur) {
    auto it = _sameAudioCountList.find(name);
    if (it == _sameAudioCountList.end()) return false;
    if (isStopcur && it->second == 1) {
        StopVoice(name);
        return false;
    }
    return it->second > 0;
}

bool AudioManager::Play2D(const std::string& audioName) {
    return Play(audioName, _audioParent.get(), false, true, false) != nullptr;
}
// forcePlay is handed on as checkPlaying, so true refuses a name that is already counted and false
// lets copies overlap.
bool AudioManager::Play2D(const std::string& audioName, bool forcePlay) {
    return Play(audioName, _audioParent.get(), false, forcePlay, false) != nullptr;
}
bool AudioManager::Play2D(const std::string& audioName, bool forcePlay, bool isStopCur) {
    return Play(audioName, _audioParent.get(), false, forcePlay, isStopCur) != nullptr;
}
bool AudioManager::Play2DRandom(const std::string& audioName, int num) {
    return Play(RandomName(audioName, num), _audioParent.get(), false, true, false) != nullptr;
}

bool AudioManager::PlayOnPoint(const std::string& audioName, const Engine::Vector3& point,
                               float volume) {
    if (!_voideState) return false;
    return EnginePlay(audioName, point, volume, 1, false, 100) != nullptr;
}
bool AudioManager::PlayRandomOnPoint(const std::string& audioName, int num,
                                     const Engine::Vector3& point, float volume) {
    return PlayOnPoint(RandomName(audioName, num), point, volume);
}

bool AudioManager::PlaySoundObj(Engine::GameObject* audioGo, Engine::GameObject* parent,
                                float pitch) {
    if (!_voideState) return false;
    return ObjectPlay(audioGo, parent, pitch, false) != nullptr;
}

std::shared_ptr<Engine::AudioSource> AudioManager::EnginePlay(const std::string& name,
                                                              const Engine::Vector3& point,
                                                              float volume, float pitch, bool loop,
                                                              int maxPlaying) {
    // For an event only the name and maxPlaying are used; point, volume, pitch and loop have no
    // effect. For an engine sound it is the reverse, and maxPlaying is ignored.
    if (name.find('.') == std::string::npos) {
        PlayOneBankEvent(EventPath(name), false, maxPlaying);
        return nullptr;
    }
    if (_isStopAll) return nullptr;
    if (!WithinLimits(name)) return nullptr;
    auto source = CreateSource(name, point);
    if (!source) return nullptr;
    source->volume = volume;
    source->loop = loop;
    source->pitch = _useGlobalPitch ? _globalPitch : pitch;
    source->set_enabled(true);
    source->Play();
    Register(*source, name);
    return source;
}

// Works on the given object itself, not a copy, and once registered that object is destroyed when
// its sound ends. A null result leaves it with the caller, which is why PlayBGM destroys its
// spawned object in that case.
std::shared_ptr<Engine::AudioSource> AudioManager::ObjectPlay(Engine::GameObject* object,
                                                              Engine::GameObject* parent,
                                                              float pitch, bool loop) {
    if (!object || object->IsDestroyed()) return nullptr;
    if (!WithinLimits(object->name())) return nullptr;
    auto source = object->GetComponent<Engine::AudioSource>();
    if (!source) return nullptr;
    source->pitch = _useGlobalPitch ? _globalPitch : pitch;
    source->loop = loop;
    object->transform()->SetParent(parent ? parent->transform() : nullptr, false);
    object->transform()->set_localPosition(Engine::Vector3::zero());
    Register(*source, object->name());
    return source;
}

// ---- music --------------------------------------------------------------------------------

void AudioManager::PlayBGM(const std::string& audioName, bool loop) {
    // With the music switch off the call changes nothing, and the current track is kept.
    if (!_bgmState) return;
    std::string kind = audioName.find('.') == std::string::npos ? audioName : SoundKind(audioName);
    // Only the source is destroyed here; its AudioObject then finds no source and removes the
    // object, which also ends the registration.
    if (auto current = m_BGM.lock()) Engine::Destroy(current);
    m_BGM.reset();
    if (kind == "ogg") {
        m_BGM = EnginePlay(audioName, Engine::Vector3::zero(), 1, 1, loop, 100);
    } else if (kind == "prefab") {
        auto go = Resources().SpawnGameObject(audioName, false);
        m_BGM = ObjectPlay(go.get(), _audioParent.get(), 1, loop);
        if (go && !m_BGM) Engine::Destroy(go);
    } else {
        // Stopping also removes the entry from _b2m, so asking for the same event again builds a
        // new emitter and starts it afresh.
        if (!_lastBGMEvent.empty()) StopEventByName(_lastBGMEvent);
        std::string path = EventPath(audioName);
        PlayOneBankEvent(path, false, 5);
        _lastBGMEvent = path;
    }
}

void AudioManager::StopBGM() {
    if (auto s = m_BGM.lock()) s->Stop();
}
void AudioManager::PauseBGM() {
    // The switch also makes PlayBGM return at once until ResumeBGM is called.
    _bgmState = false;
    if (auto s = m_BGM.lock()) s->Pause();
}
void AudioManager::ResumeBGM() {
    _bgmState = true;
    if (auto s = m_BGM.lock()) s->UnPause();
}

// ---- events -------------------------------------------------------------------------------

AudioManager::Item AudioManager::NewItem(const std::string& eventName) {
    Item item;
    item.gameObject = Engine::GameObject::Create(eventName);
    item.gameObject->transform()->SetParent(_audioParent ? _audioParent->transform() : nullptr,
                                            false);
    item.emitter = item.gameObject->AddComponent<Engine::AudioEmitter>();
    item.emitter->eventPath = eventName;
    item.emitter->playEvent = Engine::EmitterGameEvent::ObjectEnable;
    item.emitter->stopEvent = Engine::EmitterGameEvent::ObjectDisable;
    return item;
}

void AudioManager::Restart(const Item& item) {
    // Switching off first makes the second call a real change, which raises the enable event even
    // if the object was already active.
    item.gameObject->SetActive(false);
    item.gameObject->SetActive(true);
}

// The name is used as given, without EventPath, so it must already be in that form to share a list
// with Play. The point is ignored.
void AudioManager::PlayBankEvent(const std::string& eventName, const Engine::Vector3&,
                                 int maxPlaying) {
    PlayOneBankEvent(eventName, false, maxPlaying);
}

// Reuses an event's emitters before making new ones. With maxPlaying 5 and three items all
// playing, a fourth is added; with five all playing, the front one is restarted instead. The first
// request for an event creates an item whatever maxPlaying says.
void AudioManager::PlayOneBankEvent(const std::string& eventName, bool loop, int maxPlaying) {
    auto found = _b2m.find(eventName);
    if (found != _b2m.end()) {
        // Items whose objects went with something else are forgotten.
        std::erase_if(found->second, [](const Item& i) { return !i.alive(); });
        if (found->second.empty()) {
            _b2m.erase(found);
            found = _b2m.end();
        }
    }
    if (found == _b2m.end()) {
        std::vector<Item> list;
        list.reserve(kEventListCapacity);
        list.push_back(NewItem(eventName));
        // Copied before the move, which leaves the local list without its items.
        Item first = list.front();
        _b2m[eventName] = std::move(list);
        Restart(first);
        return;
    }
    // A looping request finds the event already present and leaves it as it is, neither restarting
    // nor adding anything.
    if (loop) return;
    auto& list = found->second;
    // Clamping matters because a negative limit would convert to a huge index and switch nothing
    // off.
    for (size_t i = std::max(maxPlaying, 0); i < list.size(); ++i)
        list[i].gameObject->SetActive(false);
    const Item* taken = nullptr;
    for (const auto& item : list) {
        if (!item.emitter->IsPlaying()) {
            taken = &item;
            break;
        }
    }
    Item chosen;
    if (taken) {
        chosen = *taken;
    } else if (list.size() >= kEventListCapacity || int(list.size()) >= maxPlaying) {
        chosen = list.front();
    } else {
        list.push_back(NewItem(eventName));
        chosen = list.back();
    }
    Restart(chosen);
}

std::vector<AudioManager::Item> AudioManager::EventItems(const std::string& eventName) const {
    auto it = _b2m.find(eventName);
    return it == _b2m.end() ? std::vector<Item>{} : it->second;
}

// Empties the list but not the map, so callers erase the entry or clear _b2m themselves.
void AudioManager::DestroyItems(std::vector<Item>& items) {
    for (auto& item : items)
        if (Engine::IsAlive(item.gameObject)) Engine::Destroy(item.gameObject);
    items.clear();
}

void AudioManager::StopEventByName(const std::string& eventName) {
    auto it = _b2m.find(eventName);
    if (it == _b2m.end()) return;
    // Destroyed at the end of the frame; stopped now so nothing plays on until then.
    for (auto& item : it->second)
        if (item.alive()) item.emitter->Stop();
    DestroyItems(it->second);
    _b2m.erase(it);
}

// Items are stopped before their deferred destruction, as in StopEventByName. The map is cleared
// after the loop, so no iterator is invalidated inside it.
void AudioManager::StopAllEventMusic() {
    for (auto& [name, items] : _b2m) {
        for (auto& item : items)
            if (item.alive()) item.emitter->Stop();
        DestroyItems(items);
    }
    _b2m.clear();
}

// ---- stop, pause --------------------------------------------------------------------------

void AudioManager::StopVoice(const std::string& audioName) {
    if (audioName.find('.') == std::string::npos) {
        StopEventByName(EventPath(audioName));
        return;
    }
    // Stops every copy of the name. Destruction waits until the end of the frame, so
    // AudioPlayComplete does not erase from the map during this loop. Only the source goes here;
    // the AudioObject then notices the loss and removes the object.
    for (auto& [guid, ref] : m_audioGuidList) {
        auto source = ref.lock();
        if (!source) {
            Debugger::LogWarning("m_audioGuidList contain null value!");
            continue;
        }
        if (source->gameObject() && source->gameObject()->name() == audioName) {
            source->Stop();
            Engine::Destroy(source);
        }
    }
}

void AudioManager::StopVoice(Engine::AudioSource* source) {
    if (!source || source->IsDestroyed()) return;
    source->Stop();
    Engine::Destroy(source);
}

// Destroys whole objects, unlike StopVoice, and drops the cached clips. The counts are not reset
// here: they fall as each AudioObject is destroyed, so a sound requested in the same frame is
// still measured against the old total.
void AudioManager::StopAll() {
    for (auto& [guid, ref] : m_audioGuidList) {
        if (auto source = ref.lock()) {
            source->Stop();
            Engine::Destroy(source->gameObject());
        }
    }
    m_audioGuidList.clear();
    dicAudioItem.clear();
    if (auto s = m_BGM.lock()) {
        s->Stop();
        Engine::Destroy(s);
    }
    m_BGM.reset();
    StopAllEventMusic();
}

void AudioManager::PauseAllAudio(bool flag) {
    auto music = m_BGM.lock();
    for (auto& [guid, ref] : m_audioGuidList) {
        auto source = ref.lock();
        // Engine music is registered like other sounds, so it has to be skipped explicitly.
        if (!source || source == music) continue;
        // The AudioObject is marked as well, because otherwise it could take a paused source for a
        // finished one and destroy the object.
        if (auto object = source->GetComponent<AudioObject>()) {
            if (flag)
                object->Pause();
            else
                object->UnPause();
        }
        if (flag)
            source->Pause();
        else
            source->UnPause();
    }
}

// With the global pitch off, sources go to 1, not to the pitch they were started with. The loop
// also reaches registered music, so the last line must come after it to set the music back to 1.
void AudioManager::RefreshAudioPitch() {
    for (auto& [guid, ref] : m_audioGuidList)
        if (auto source = ref.lock()) source->pitch = _useGlobalPitch ? _globalPitch : 1.f;
    if (auto s = m_BGM.lock()) s->pitch = 1;
}

void AudioManager::SubGlobalVolume(float totalTime) {
    // A fade over no time silences at once.
    float step = totalTime > 0 ? Engine::Time::deltaTime() / totalTime : 1.f;
    Engine::AudioListener::set_volume(Engine::AudioListener::volume() - step);
}

void AudioManager::ResetGlobalVolume() {
    Engine::AudioListener::set_volume(1);
}

// ---- banks --------------------------------------------------------------------------------

void AudioManager::LoadAudioBank(const std::string& path) {
    std::string file = path.substr(
        path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    // Only the last extension is cut, so "MasterBank.bytes" and "MasterBank.strings.bytes" get the
    // separate keys "MasterBank" and "MasterBank.strings". The folder is not part of the key, so a
    // bank of the same file name from another folder counts as loaded.
    std::string name = file.substr(0, file.find_last_of('.'));
    if (_bankm.count(name)) return;
    auto asset = std::dynamic_pointer_cast<Engine::TextAsset>(
        Resources().SpawnRawResources(path, Engine::TextAsset::StaticType()));
    if (!asset) {
        Debugger::LogError("{0}: no bank", path);
        return;
    }
    std::string error;
    std::string handle = Engine::AudioMiddleware::LoadBank(asset->bytes(), false, &error);
    // The asset is given back before the result is checked, so a rejected bank releases it too.
    Resources().DespawnRawResources(asset);
    if (handle.empty()) {
        Debugger::LogError("{0}: {1}", path, error);
        return;
    }
    // Both maps are filled together and only on success, so a failed bank can be tried again and
    // UnloadAudioBank finds a handle for each name.
    _bankm[name] = path;
    _bankHandles[name] = handle;
}

void AudioManager::UnloadAudioBank(const std::string& name) {
    auto it = _bankm.find(name);
    if (it == _bankm.end()) return;
    // Unloading comes before the erasures, so if it throws, both entries remain and still match.
    Engine::AudioMiddleware::UnloadBank(_bankHandles[name]);
    _bankHandles.erase(name);
    _bankm.erase(it);
}

}  // namespace Kiv
