// The app language chosen, saved and restored through the data store's "Setting.txt", and the
// client texts translated through the table before the Lua host exists and through Lua after.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "frame/lua/LuaEngine.h"
#include "frame/lua/LuaFolderScriptSource.h"
#include "frame/startup/I18nTool.h"
#include "frame/startup/LanguageManager.h"
#include "frame/StartupLogCapture.h"
#include "support/TempDir.h"
#include "util/DataIO.h"
#include "util/Util.h"

namespace {

using Engine::SystemLanguage;
using Kiv::I18nTool;
using Kiv::LanguageManager;

// Runs LanguageManager against a temporary data folder and checks how it picks, stores and
// restores the app language, and how I18nTool translates with it. The manager makes its choice in
// its first frame from the saved file, then the device language, then English, and passes the
// result on to I18nTool. Translation uses the loaded table until a Lua host is running, then asks
// Lua, and returns to the table when the host is gone. The device language and the I18nTool state
// outlive a test, so the fixture puts them back.
class StartupLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::Roots roots;
        roots.persistentData = dir.path().string();
        Engine::Application::SetRoots(roots);
        // German is left out of the list Start sets up, so a test that gets German back knows it
        // came from the device.
        Engine::Application::SetSystemLanguage(SystemLanguage::German);
        I18nTool::Reset();
    }
    void TearDown() override {
        Engine::Application::SetSystemLanguage(SystemLanguage::English);
        I18nTool::Reset();
    }
    // A manager with the list Chinese (1), English (2), French (3), after its first frame.
    std::shared_ptr<LanguageManager> Start() {
        auto go = Engine::GameObject::Create("GameManager");
        auto m = go->AddComponent<LanguageManager>();
        // The list must be filled before the step below, because the manager compares the saved or
        // device language with it in its first frame.
        m->languageSettings = {{SystemLanguage::ChineseSimplified, 1, "zh/"},
                               {SystemLanguage::English, 2, "en/"},
                               {SystemLanguage::French, 3, "fr/"}};
        Engine::Step(0.016);
        return m;
    }
    KivTest::TempDir dir;
    Engine::Runtime runtime;
};

TEST_F(StartupLanguageTest, FirstRunChoosesFromTheSavedFileOrTheDevice) {
    struct Case {
        const char* file;  // nullptr: no file
        SystemLanguage device;
        SystemLanguage chosen;
    };
    // An empty file and a file without _languageKey both count as no saved choice. A saved key
    // wins over the device: ChineseSimplified is chosen although the device is French.
    const Case cases[] = {
        {nullptr, SystemLanguage::French, SystemLanguage::French},   // listed device language
        {nullptr, SystemLanguage::German, SystemLanguage::English},  // not listed: the default
        {"", SystemLanguage::French, SystemLanguage::French},
        {R"({"music":1})", SystemLanguage::French, SystemLanguage::French},
        {R"({"_languageKey":"ChineseSimplified"})", SystemLanguage::French,
         SystemLanguage::ChineseSimplified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(none)");
        // Removes the file of the previous case, which would otherwise decide the language for the
        // cases meant to have none.
        Kiv::DataIO::DeleteFile("Setting.txt");
        if (c.file) Kiv::DataIO::Save("Setting.txt", c.file, false);
        Engine::Application::SetSystemLanguage(c.device);
        auto m = Start();
        EXPECT_EQ(m->curLanguage, c.chosen);
        EXPECT_EQ(I18nTool::lang(), Engine::SystemLanguageName(c.chosen));
        // Choosing a language at start-up does not count as a change, so a later save has nothing
        // to write.
        EXPECT_FALSE(m->isChangeLanguage());
    }
}

// Covers text that cannot be parsed and a language name that does not exist. Both end in English
// even though the device is German, and both must leave at least one log entry.
TEST_F(StartupLanguageTest, BrokenFileKeepsEnglishAndIsLogged) {
    for (const char* text : {"{broken", R"({"_languageKey":"Klingon"})"}) {
        SCOPED_TRACE(text);
        Kiv::DataIO::Save("Setting.txt", text, false);
        KivTest::StartupLogCapture log;
        auto m = Start();
        EXPECT_EQ(m->curLanguage, SystemLanguage::English);
        EXPECT_EQ(I18nTool::lang(), "English");
        EXPECT_GE(log.entries().size(), 1u);
    }
}

TEST_F(StartupLanguageTest, ChoiceIsSavedAndRestored) {
    Kiv::DataIO::Save("Setting.txt", R"({"music":1,"sound":0})", false);
    {
        auto m = Start();
        m->SaveAppLanguage();  // not changed since start: nothing written
        EXPECT_EQ(Kiv::DataIO::Load("Setting.txt").value_or("").find("_languageKey"),
                  std::string::npos);
        m->SetAppLanguage(SystemLanguage::French);
        EXPECT_EQ(I18nTool::lang(), "French");
        m->SaveAppLanguage();
        // The first manager is removed before the second starts, so that the restored language can
        // only come through the file.
        Engine::DestroyImmediate(m->gameObject());
    }
    std::string saved = Kiv::DataIO::Load("Setting.txt").value_or("");
    // Saving adds the language to the existing document instead of writing a new one, so members
    // kept there by others stay.
    EXPECT_NE(saved.find(R"("music":1)"), std::string::npos);  // Lua's members survive
    // Clears the French set above, so the restored language is not just left over in I18nTool.
    I18nTool::Reset();
    auto again = Start();
    EXPECT_EQ(again->curLanguage, SystemLanguage::French);
    EXPECT_EQ(again->GetAppLanguageId(), 3);
    EXPECT_EQ(again->GetAppLanguagePath(), "fr/");
}

TEST_F(StartupLanguageTest, SaveNeverCreatesOrOverwritesAnUnreadableFile) {
    auto m = Start();
    // Makes a change that would normally be saved, so it is the missing file that keeps the next
    // call from writing.
    m->SetAppLanguage(SystemLanguage::French);
    m->SaveAppLanguage();
    EXPECT_FALSE(Kiv::DataIO::IsFileExist("Setting.txt"));
    Kiv::DataIO::Save("Setting.txt", "{not json", false);
    m->SaveAppLanguage();
    EXPECT_NE(Kiv::DataIO::Load("Setting.txt").value_or("").find("{not json"), std::string::npos);
}

TEST_F(StartupLanguageTest, MissingLanguageFallsBackToTheDefault) {
    auto m = Start();
    m->SetAppLanguage(SystemLanguage::Japanese);
    KivTest::StartupLogCapture log;
    // Japanese is not in the list, so the lookup logs it, switches curLanguage itself to English
    // and returns English's id, 2.
    EXPECT_EQ(m->GetAppLanguageId(), 2);
    EXPECT_EQ(log.Count("当前没有这样的语言Japanese强制转换成默认语言English"), 1);
    EXPECT_EQ(m->curLanguage, SystemLanguage::English);
    m->languageSettings.clear();
    // With an empty list even the default cannot be found, and the id is -1 and the path empty.
    EXPECT_EQ(m->GetAppLanguageId(), -1);
    EXPECT_EQ(m->GetAppLanguagePath(SystemLanguage::French), "");
    EXPECT_EQ(m->GetLanguageSettingId(SystemLanguage::French), -1);
    // Unknown stands for no choice yet, and GetAppLanguage then answers with the device language
    // without consulting the list, which is empty by now.
    m->curLanguage = SystemLanguage::Unknown;
    EXPECT_EQ(m->GetAppLanguage(), SystemLanguage::German);  // the device's
}

TEST_F(StartupLanguageTest, TranslationBeforeAndAfterTheLuaHost) {
    // The entries cover a full translation, empty translations, and a value that is a number
    // instead of an object.
    I18nTool::InitI18Data(R"({"取消":{"English":"Cancel","French":"Annuler"},
        "重试":{"French":""},"好的":{"English":""},"坏":3})");
    struct Case {
        const char* lang;
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"French", "取消", "Annuler"}, {"German", "取消", "Cancel"},  // English stands in
        {"French", "重试", "重试"},    {"English", "好的", "好的"},   // empty: the source
        {"French", "没有", "没有"},                                   // not in the table
    };
    for (const Case& c : cases) {
        I18nTool::SetLang(c.lang);
        EXPECT_EQ(I18nTool::TEXTWithoutLua(c.source), c.expected) << c.lang << " " << c.source;
        // No Lua host exists yet, so TEXT has to give the same answer as the table lookup.
        EXPECT_EQ(I18nTool::TEXT(c.source), c.expected);
    }
    // A malformed entry throws, whereas a text that is simply absent comes back unchanged.
    EXPECT_THROW(I18nTool::TEXTWithoutLua("坏"), std::runtime_error);

    I18nTool::SetLang("French");
    // The script's TEXT marks its result with "lua:", which shows which of the two routes
    // answered.
    dir.Write("Assets/Code/BundleLua/Main.lua.bytes",
              "function Main() end\nfunction TEXT(s) return 'lua:' .. s end\n");
    Kiv::LuaFileLoader::SetScriptSource(std::make_shared<Kiv::LuaFolderScriptSource>(dir.path()));
    auto host = Kiv::LuaEngine::CreateHost();
    host->Init();
    EXPECT_EQ(I18nTool::TEXT("取消"), "lua:取消");
    // TEXTWithoutLua keeps using the table even while the host is running.
    EXPECT_EQ(I18nTool::TEXTWithoutLua("取消"), "Annuler");
    // Destroying the host must send TEXT back to the table rather than to a Lua state that no
    // longer exists.
    Engine::DestroyImmediate(host->gameObject());
    EXPECT_EQ(I18nTool::TEXT("取消"), "Annuler");
    // The script source is held statically and points into the temporary folder, so it is dropped
    // before the folder goes.
    Kiv::LuaFileLoader::SetScriptSource(nullptr);
}

// SetUp has reset the tool and no table is loaded, which is an error. A loaded table that lacks
// the text would return the source instead.
TEST_F(StartupLanguageTest, TableMissingFailsTheLookup) {
    EXPECT_THROW(I18nTool::TEXTWithoutLua("取消"), std::runtime_error);
}

}  // namespace
