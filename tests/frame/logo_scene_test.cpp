// The logo scene on a real engine: the end of the logo animation leads to the login scene and
// enters the game exactly once; the splash pictures come from the streaming files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "frame/GameManager.h"
#include "frame/GlobalSettings.h"
#include "frame/RuntimeInitialize.h"
#include "frame/ioo.h"
#include "frame/logo/LogoScene.h"
#include "support/TempDir.h"
#include "util/Debugger.h"

namespace {

// Does nothing on entry and asks for no other state, so a machine that enters it stays there.
struct Idle : Creator::FSM::IEnterState {
    void Enter(Creator::FSM::Machine*) override {}
};
// Lets a GameManager start with a valid entry state but without running the real start-up steps.
struct IdleMachine : Creator::FSM::Machine {
    void Enter(Creator::FSM::Machine*) override { SetEntryPoint(AddState<Idle>()); }
};
struct NoCamera : Engine::Behaviour {};

// Collects the text of each debugger message, so a test can search for an expected error.
struct Lines : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

// A PNG of w x h opaque pixels (8-bit RGBA, no filter).
std::string Png(int w, int h) {
    // Appends the value with its highest byte first, the order PNG requires: 4 becomes 00 00 00
    // 04.
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xff));
    };
    // Writes one PNG chunk: length, type, data, checksum. The length counts the data alone, while
    // the CRC covers the type and the data, which is why the two are joined in body first.
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        u32(out, uint32_t(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        u32(out,
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string ihdr;
    u32(ihdr, uint32_t(w));
    u32(ihdr, uint32_t(h));
    // The explicit length is needed because the literal holds zero bytes, at which a plain C
    // string would end.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with its filter byte, 0 for none. A 4 x 2 picture therefore has 2 * (1 +
        // 16) = 34 raw bytes.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) raw += std::string("\x10\x20\x30\xff", 4);
    }
    // compressBound gives the largest size the output can reach. compress then replaces size with
    // the real one, and the buffer is cut to it.
    uLongf size = compressBound(uLong(raw.size()));
    std::string z(size, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    z.resize(size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

// Counts over all objects of the running engine, so duplicates are found whichever scene or parent
// they belong to.
int CountNamed(const std::string& name) {
    int n = 0;
    for (auto* go : Engine::Runtime::Current().AllObjects()) n += go->name() == name;
    return n;
}

class LogoSceneTest : public ::testing::Test {
protected:
    Engine::Runtime engine;
    KivTest::TempDir dir;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Engine::Application::Roots roots;
        roots.persistentData = (dir.path() / "data").string();
        roots.data = dir.path().string();
        roots.streamingAssets = (dir.path() / "streaming").string();
        Engine::Application::SetRoots(roots);
        auto& reg = Engine::TypeRegistry::Get();
        // The registry is shared by the whole process, so a later test, or a real camera type, may
        // already have taken the name.
        if (!reg.Find("Engine.Camera")) reg.Register<NoCamera, Engine::Behaviour>("Engine.Camera");
        // Set before a scene is loaded, because the game manager is created later, during the
        // change to the login scene.
        Kiv::GameManager::SetMachineFactory([] { return std::make_shared<IdleMachine>(); });
        Kiv::LogoScene::RegisterType();
        Kiv::Debugger::AddDebugger(log);
        // The background child is saved inactive; the first test expects it to be active once the
        // scene has loaded.
        Engine::SceneManager::RegisterScene("logo", R"([{"name":"Logo",
            "components":[{"type":"Kiv.LogoScene","fields":{"m_Event":["StartGame"]}},
                          {"type":"Engine.Image"}],
            "children":[{"name":"ImgC_BgFull","active":false,
                         "components":[{"type":"Engine.Image"}]}]}])");
        Engine::SceneManager::RegisterScene("login", R"([{"name":"login_canvas"}])");
        Engine::SceneManager::RegisterScene("main", R"([{"name":"MainRoot"}])");
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Kiv::RuntimeInitialize::Shutdown();
        Kiv::GameManager::SetMachineFactory(nullptr);
        Kiv::ioo::Reset();
        Kiv::GlobalSettings::Reset();
        Engine::Application::Reset();
        Engine::Debug::SetConsoleEcho(true);
        Engine::Debug::SetRaiseAssertions(false);
    }
    // Returns null when the object is gone, as it is after the change to the login scene.
    std::shared_ptr<Kiv::LogoScene> Logo() {
        auto go = Engine::GameObject::Find("Logo");
        return go ? go->GetComponent<Kiv::LogoScene>() : nullptr;
    }
};

TEST_F(LogoSceneTest, LogoAnimationEndLeadsToLoginAndEntersTheGameOnce) {
    ASSERT_TRUE(Engine::SceneManager::LoadScene("logo"));
    auto logo = Logo();
    ASSERT_TRUE(logo);
    EXPECT_TRUE(Engine::GameObject::Find("Logo/ImgC_BgFull")->activeSelf());

    // The scene's logo animation ends with an event calling OnLogoAnimationFinish.
    auto controller = std::make_shared<Engine::AnimatorController>();
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->set_name("logo");
    clip->length = 0.5f;
    Engine::AnimationEvent end;
    // The event sits exactly at the end of the clip, so it is due only after the full 0.5 s.
    end.time = 0.5f;
    end.functionName = "OnLogoAnimationFinish";
    clip->SetEvents({end});
    controller->animationClips.push_back(clip);
    controller->states.push_back({"logo", "logo", 1});
    auto animator = logo->gameObject()->AddComponent<Engine::Animator>();
    animator->set_runtimeAnimatorController(controller);
    animator->Play("logo");
    // Ten steps of 0.02 s reach 0.2 s, before the event, so the logo scene must still be active
    // and no manager may exist. Up to 20 more steps reach 0.6 s, which is past it.
    for (int i = 0; i < 10; ++i) engine.Step(0.02);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "logo");
    EXPECT_EQ(CountNamed("GameManager"), 0);
    for (int i = 0; i < 20 && Engine::SceneManager::GetActiveScene().name() == "logo"; ++i)
        engine.Step(0.02);

    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "login");
    // The shared pointer keeps the C++ object alive after the scene has dropped it, so it can
    // still be asked whether it was destroyed.
    EXPECT_TRUE(logo->IsDestroyed());
    EXPECT_EQ(CountNamed("MainCamera"), 1);
    EXPECT_EQ(CountNamed("GameManager"), 1);
    auto manager = Kiv::ioo::manager();
    ASSERT_TRUE(manager);

    // Later loads keep both objects and do not enter the game again.
    ASSERT_TRUE(Engine::SceneManager::LoadScene("main"));
    engine.Step(0.02);
    ASSERT_TRUE(Engine::SceneManager::LoadScene("login"));
    EXPECT_EQ(CountNamed("MainCamera"), 1);
    EXPECT_EQ(CountNamed("GameManager"), 1);
    EXPECT_EQ(Kiv::ioo::manager(), manager);
    // No opening video: no panel, and the preference is not written.
    EXPECT_EQ(CountNamed("PnlCgVideo"), 0);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("HasPlayCgVideo"));
}

TEST_F(LogoSceneTest, PicturesComeFromTheStreamingFiles) {
    std::filesystem::create_directories(dir.path() / "streaming/tesk_res");
    {
        std::ofstream(dir.path() / "streaming/tesk_res/tesk_splash.png", std::ios::binary)
            << Png(4, 2);
    }
    ASSERT_TRUE(Engine::SceneManager::LoadScene("logo"));
    auto logo = Logo();
    auto logoImage = Engine::GameObject::Find("Logo")->GetComponent<Engine::Image>();
    auto bgImage = Engine::GameObject::Find("Logo/ImgC_BgFull")->GetComponent<Engine::Image>();
    // The scene data leaves these two references unset, so they are assigned before the loading is
    // started by name.
    logo->logo = logoImage;
    logo->bg = bgImage;
    logo->gameObject()->SendMessage("LoadPictures");
    for (int i = 0; i < 20 && !(logoImage->sprite); ++i) engine.Step(0.02);
    // The loop above ends as soon as the logo has its sprite. These extra frames let the failed
    // load of the background reach the log too.
    for (int i = 0; i < 5; ++i) engine.Step(0.02);
    ASSERT_TRUE(logoImage->sprite);
    EXPECT_EQ(logoImage->sprite->texture->width(), 4);
    EXPECT_EQ(logoImage->sprite->rect.width, 4);
    EXPECT_EQ(logoImage->sprite->rect.height, 2);
    EXPECT_FLOAT_EQ(logoImage->sprite->pivotX, 0.5f);
    EXPECT_FALSE(bgImage->sprite);  // its file is missing
    bool logged = false;
    // rfind with position 0 tests only the beginning of the line, so the message may go on with
    // details of the error.
    for (const auto& l : log->lines) logged |= l.rfind("LoadBgImages error: ", 0) == 0;
    EXPECT_TRUE(logged);
}

}  // namespace
