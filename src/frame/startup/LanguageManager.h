#pragma once
// Chooses the app language at start (the saved choice in the data store's "Setting.txt", else the
// device language when the list has it, else the default) and tells the translation table which
// language to use. Lua changes and saves the choice.
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Behaviour.h"
#include "frame/startup/SystemLanguageSetting.h"

namespace Kiv {

class LanguageManager : public Engine::Behaviour {
public:
    using Language = Engine::SystemLanguage;

    static inline std::string languageFile = "Setting.txt";
    static constexpr const char* languageKey = "_languageKey";

    std::vector<SystemLanguageSetting> languageSettings;
    Language normalLanguage = Language::English;
    Language curLanguage = Language::English;

    // The device language; Unknown is reported as English.
    Language GetSystemLanguage() const;
    // curLanguage, or the device language while it is Unknown.
    Language GetAppLanguage() const;
    void SetAppLanguage(Language language);
    // The list entry's id for the app language; without an entry the default language is forced
    // (SetNormalLanguage) and its entry used; -1 when that is missing too.
    int GetAppLanguageId();
    std::string GetAppLanguagePath();
    std::string GetAppLanguagePath(Language language);
    // Writes the current language under "_languageKey" into "Setting.txt" when it was changed
    // since start and the file already exists.
    void SaveAppLanguage();
    int GetLanguageSettingId(Language language) const;
    void SetNormalLanguage();
    bool isChangeLanguage() const { return _isChangeLanguage; }

    // The first-run choice (what Start does); throws on a broken "Setting.txt".
    void ChooseLanguage();

    static void RegisterType();

protected:
    void Start() override;

private:
    Language LanguageFromDevice() const;
    bool _isChangeLanguage = false;
};

}  // namespace Kiv
