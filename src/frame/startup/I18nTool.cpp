/*
 * Translates fixed texts through a JSON table that loads on the first lookup. TEXT goes through
 * Util, whose hook LinkUtil points back to TEXTWithoutLuaOrSource, the variant that catches
 * failures. The table and the language share one mutex, which is not recursive, so no method may
 * call another locking one while holding it.
 */
#include "frame/startup/I18nTool.h"

#include <atomic>
#include <stdexcept>

#include "engine/assets/TextAsset.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

namespace {
// The value itself is unused; computing it installs the hook during static initialisation.
const bool g_linked = (I18nTool::LinkUtil(), true);
}

std::string I18nTool::lang() {
    std::lock_guard lock(_mutex);
    return _lang;
}

void I18nTool::SetLang(const std::string& language) {
    std::lock_guard lock(_mutex);
    _lang = language;
}

std::string I18nTool::TEXT(const std::string& text) {
    return Util::TEXT(text);
}

void I18nTool::EnsureTable() {
    std::lock_guard lock(_mutex);
    if (_table) return;
    // Loading happens under the lock, so the resource manager must not call back into a method
    // here that locks. Each throw below leaves the table empty, so the next lookup tries again.
    ResourceManager* rm = ResourceManager::Instance();
    if (!rm) throw std::runtime_error("the translation table cannot load: no resource manager");
    auto asset = std::dynamic_pointer_cast<Engine::TextAsset>(rm->SpawnRawResources(kTablePath));
    if (!asset) throw std::runtime_error(std::string("translation table not found: ") + kTablePath);
    // With exceptions turned off, bad JSON comes back as a discarded value, which is checked next.
    nlohmann::json j = nlohmann::json::parse(asset->text(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw std::runtime_error(std::string("translation table is not a JSON object: ") +
                                 kTablePath);
    _table = std::move(j);
}

std::string I18nTool::TEXTWithoutLua(const std::string& text) {
    // Takes and releases the lock itself, so it has to run before the lock below.
    EnsureTable();
    std::lock_guard lock(_mutex);
    auto entry = _table->find(text);
    if (entry == _table->end()) return text;
    if (!entry->is_object())
        throw std::runtime_error("translation table entry is not an object: " + text);
    std::string language = _lang;
    // English steps in only when the language key is missing. With "French" set, an entry holding
    // just "English": "Cancel" gives "Cancel", but one with an empty "French" gives the source
    // text.
    if (!entry->contains(language) && entry->contains("English")) language = "English";
    auto it = entry->find(language);
    if (it != entry->end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        return it->get<std::string>();
    return text;
}

std::string I18nTool::TEXTWithoutLuaOrSource(const std::string& text) {
    try {
        return TEXTWithoutLua(text);
    } catch (const std::exception& e) {
        // Once is enough: until a table loads every lookup fails the same way.
        static std::atomic<bool> logged{false};
        // exchange returns the old value, so only the first failure logs, even with several
        // threads; later failures stay silent whatever their text.
        if (!logged.exchange(true))
            Debugger::LogError("translation of {0} failed: {1}", text, e.what());
        return text;
    }
}

void I18nTool::InitI18Data(std::string_view json) {
    nlohmann::json j = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw std::runtime_error("translation table is not a JSON object");
    // Parsing is finished by now, so lookups wait only for the swap.
    std::lock_guard lock(_mutex);
    _table = std::move(j);
}

void I18nTool::Reset() {
    std::lock_guard lock(_mutex);
    // The next lookup loads the table from the resource manager again.
    _table.reset();
    _lang = "English";
}

void I18nTool::LinkUtil() {
    // Util's texts (durations, dialogs) must not fail before a table exists.
    Util::host().textWithoutLua = [](const std::string& text) {
        return TEXTWithoutLuaOrSource(text);
    };
}

}  // namespace Kiv
