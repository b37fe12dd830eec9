/*
 * SetUp only collects assets in a build set. The first call to am() packs them, runs the resource
 * manager's start-up and adds the audio manager, and later calls return that same manager. A test
 * therefore adds assets or changes the language before its first am(). TearDown destroys the audio
 * object while the resource manager still exists, and only then lets the base class clean up.
 */
#pragma once
// An audio manager over a real resource manager: the audio-source template, clips, a sound
// object template and the master banks of both languages, packed into bundles in a temporary
// folder. The engine is stepped frame by frame.
#include "ResourceFixture.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMiddleware.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "resources/audio/AudioManager.h"
#include "resources/audio/AudioObject.h"
#include "util/Util.h"

namespace KivTest {

// The events text is a comma-separated run of JSON objects without brackets, and both arguments
// are pasted in unescaped. Bank("Strings_en", "") gives {"bank":"Strings_en","events":[]}.
inline std::string Bank(const std::string& name, const std::string& events) {
    return R"({"bank":")" + name + R"(","events":[)" + events + "]}";
}

class AudioFixture : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        Kiv::AudioManager::RegisterTypes();
        Engine::AudioMiddleware::Reset();
        Engine::AudioListener::Reset();
        const std::string b = "assets/audio_assetbundle";
        set.AddAsset("Assets/Prefabs/AudioSource.prefab", "Engine.GameObject",
                     R"({"name":"AudioSource","components":[
                         {"type":"Engine.AudioSource","fields":{"playOnAwake":false}}]})",
                     b);
        set.AddAsset("Assets/Audio/click.ogg", "Engine.AudioClip", R"({"length":1.0})", b);
        set.AddAsset("Assets/Audio/long.ogg", "Engine.AudioClip", R"({"length":100})", b);
        set.AddAsset("Assets/Audio/boom.ogg", "Engine.AudioClip", R"({"length":0.5})", b);
        set.AddAsset("Assets/Prefabs/Boom.prefab", "Engine.GameObject",
                     R"({"name":"Boom","components":[{"type":"Engine.AudioSource","fields":{
                         "clip":{"asset":"Assets/Audio/boom.ogg","type":"Engine.AudioClip"},
                         "volume":0.5}}]})",
                     b);
        const std::string events =
            R"({"path":"event:/ui/click","length":0.5},
               {"path":"event:/bgm/town","loop":true},
               {"path":"event:/bgm/battle","loop":true})";
        // Both languages share the three events above, and each master bank adds one of its own,
        // event:/vo/en or event:/vo/cn, which shows which bank was loaded.
        for (const char* folder : {"en", "cn"}) {
            std::string f = folder;
            set.AddAsset(
                "Assets/SONIKAssets/" + f + "/MasterBank.bytes", "Engine.TextAsset",
                Bank("Master_" + f, events + R"(,{"path":"event:/vo/)" + f + R"(","length":2})"),
                "assets/sonikassets/" + f + "_assetbundle");
            set.AddAsset("Assets/SONIKAssets/" + f + "/MasterBank.strings.bytes",
                         "Engine.TextAsset", Bank("Strings_" + f, ""),
                         "assets/sonikassets/" + f + "_assetbundle");
        }
    }
    // Hooks that other layers install at start-up stay for the next test.
    Kiv::UtilHost savedHost = Kiv::Util::host();
    // The language hook set in am() captures this fixture, so the saved host must be put back
    // before the fixture goes away.
    void TearDown() override {
        if (audioObject) Engine::Runtime::Current().DestroyImmediate(audioObject.get());
        audioObject.reset();
        Kiv::Util::host() = savedHost;
        ResourceFixture::TearDown();
        Engine::AudioMiddleware::Reset();
        Engine::AudioListener::Reset();
    }

    // Packs the content, starts the resource manager and then the audio manager.
    Kiv::AudioManager& am() {
        // Only audio is tested here, so a test that wants a second manager resets audio as well as
        // audioObject.
        if (!audio) {
            Kiv::Util::host().appLanguageName = [this] { return language; };
            Install(set);
            // ASSERT_TRUE needs a function returning void, so a failed start is reported here and
            // the function goes on.
            EXPECT_TRUE(Initialize());
            audioObject = Engine::GameObject::Create("AudioManager");
            audio = audioObject->AddComponent<Kiv::AudioManager>();
        }
        return *audio;
    }

    // Counts live sources by object name, independently of the manager's own SameAudioCount, which
    // can be 0 while two sounds of that name still play.
    int Playing(const std::string& name) {
        int n = 0;
        for (auto* go : engine.AllObjects())
            if (go->name() == name)
                if (auto s = go->GetComponent<Engine::AudioSource>(); s && s->isPlaying()) ++n;
        return n;
    }

    KivPack::BuildSet set;
    std::shared_ptr<Engine::GameObject> audioObject;
    std::shared_ptr<Kiv::AudioManager> audio;
};

}  // namespace KivTest
