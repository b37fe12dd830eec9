#pragma once
// One entry of the language manager's list: a language, the id handed to Lua and the resource
// loader, and a per-language path handed to Lua.
#include <cstdint>
#include <string>

#include "engine/app/Application.h"

namespace Kiv {

struct SystemLanguageSetting {
    Engine::SystemLanguage language = Engine::SystemLanguage::Unknown;
    int32_t languageId = 0;
    std::string languagePath;
};

}  // namespace Kiv
