/*
 * Decides which language the app runs in and keeps the translation tool in step with it. Start
 * runs ChooseLanguage, which sets curLanguage from the saved text or the device; after that the
 * getters read curLanguage and look it up in languageSettings. SetAppLanguage changes the choice
 * in memory only, so SaveAppLanguage has to follow for it to reach the file. Asking for the id or
 * path of an unlisted language switches the app to normalLanguage, so those two getters can change
 * state.
 */
#include "frame/startup/LanguageManager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/TypeRegistry.h"
#include "frame/startup/I18nTool.h"
#include "util/DataIO.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

namespace {

// The data store ends every file with a line feed, so a file saved empty reads as blanks.
bool IsBlank(const std::optional<std::string>& text) {
    return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

const char* Name(Engine::SystemLanguage language) {
    return Engine::SystemLanguageName(language);
}

// Util names language bundles after the app language; the live manager answers it.
Engine::WeakRef<LanguageManager> g_current;

// The comma expression runs RegisterType during static initialization; its `done` flag makes a
// later explicit call do nothing.
const bool g_registered = (LanguageManager::RegisterType(), true);

}  // namespace

void LanguageManager::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::TypeRegistry::Get().Register<LanguageManager, Engine::Behaviour>("Kiv.LanguageManager");
    Util::host().appLanguageName = []() -> std::string {
        if (LanguageManager* m = g_current.get()) return Name(m->GetAppLanguage());
        // Answers while no manager has run ChooseLanguage yet, or once the last one is gone.
        return I18nTool::lang();
    };
}

LanguageManager::Language LanguageManager::GetSystemLanguage() const {
    Language l = Engine::Application::systemLanguage();
    return l == Language::Unknown ? Language::English : l;
}

LanguageManager::Language LanguageManager::GetAppLanguage() const {
    return curLanguage == Language::Unknown ? GetSystemLanguage() : curLanguage;
}

void LanguageManager::SetAppLanguage(Language language) {
    curLanguage = language;
    _isChangeLanguage = true;
    I18nTool::SetLang(Name(language));
}

int LanguageManager::GetLanguageSettingId(Language language) const {
    // The result is a position in the list, not a languageId; with duplicate entries the first
    // wins.
    for (size_t i = 0; i < languageSettings.size(); ++i)
        if (languageSettings[i].language == language) return int(i);
    return -1;
}

void LanguageManager::SetNormalLanguage() {
    Debugger::LogWarning(std::string("当前没有这样的语言") + Name(GetAppLanguage()) +
                         "强制转换成默认语言" + Name(normalLanguage));
    SetAppLanguage(normalLanguage);
}

int LanguageManager::GetAppLanguageId() {
    int index = GetLanguageSettingId(GetAppLanguage());
    if (index < 0) {
        SetNormalLanguage();
        index = GetLanguageSettingId(normalLanguage);
    }
    return index < 0 ? -1 : languageSettings[size_t(index)].languageId;
}

std::string LanguageManager::GetAppLanguagePath() {
    return GetAppLanguagePath(GetAppLanguage());
}

std::string LanguageManager::GetAppLanguagePath(Language language) {
    int index = GetLanguageSettingId(language);
    if (index < 0) {
        // The fallback changes the app language even when `language` was not the current one.
        SetNormalLanguage();
        index = GetLanguageSettingId(normalLanguage);
    }
    return index < 0 ? std::string() : languageSettings[size_t(index)].languagePath;
}

void LanguageManager::SaveAppLanguage() {
    if (curLanguage == Language::Unknown || !_isChangeLanguage) return;
    std::optional<std::string> text = DataIO::Load(languageFile);
    // The client never creates this file; Lua does.
    if (IsBlank(text)) return;
    // With exceptions off, bad text gives a discarded value instead of a throw. The ordered type
    // keeps the file's other keys in their order when it is written back.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        // Never overwrite a file we cannot read: what Lua stored there would be lost.
        Debugger::LogError("{0} is not a JSON object; the language is not saved", languageFile);
        return;
    }
    j[languageKey] = Name(curLanguage);
    DataIO::Save(languageFile, j.dump(), false);
}

LanguageManager::Language LanguageManager::LanguageFromDevice() const {
    Language device = GetSystemLanguage();
    return GetLanguageSettingId(device) >= 0 ? device : normalLanguage;
}

void LanguageManager::ChooseLanguage() {
    // Set before anything can throw, so the app language name comes from this manager even when
    // the file is broken.
    g_current = Engine::WeakRef<LanguageManager>(this);
    std::optional<std::string> text = DataIO::Load(languageFile);
    if (IsBlank(text)) {
        curLanguage = LanguageFromDevice();
    } else {
        nlohmann::json j = nlohmann::json::parse(*text);  // a broken file stops here
        if (text->find(languageKey) == std::string::npos) {
            curLanguage = LanguageFromDevice();
        } else {
            // A missing top-level key or a value that is not a string throws here, before
            // curLanguage is touched.
            const std::string name = j.at(languageKey).get<std::string>();
            std::optional<Language> parsed = Engine::ParseSystemLanguage(name);
            if (!parsed) throw std::invalid_argument("not a language: " + name);
            curLanguage = *parsed;
        }
    }
    I18nTool::SetLang(Name(curLanguage));
}

void LanguageManager::Start() {
    try {
        ChooseLanguage();
    } catch (const std::exception& e) {
        // After a failure curLanguage keeps its earlier value and SetLang has not been called.
        Debugger::LogException(e);
    }
}

}  // namespace Kiv
