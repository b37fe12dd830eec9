/*
 * Keeps one process-wide JSON object behind a mutex and answers typed lookups from it. A load
 * parses both files into a local object and takes the lock just to move the result in, so readers
 * never wait for disk access or parsing. Lookups copy their result out while the lock is held, so
 * no caller keeps a reference into the shared object.
 */
#include "util/Settings.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
std::mutex g_mutex;
// Callers must hold g_mutex while they use the returned reference.
nlohmann::json& Values() {
    static nlohmann::json values = nlohmann::json::object();
    return values;
}

// Merges top-level members only: {"a":1,"b":{"x":1}} overlaid with {"b":{"y":2}} gives a = 1 and b
// = {"y":2}, with x gone.
void Overlay(nlohmann::json& into, const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    auto bytes = Engine::ReadFileBytes(file);
    if (!bytes) {
        Debugger::LogError("{0}: cannot be read", file.string());
        return;
    }
    std::string_view text(*bytes);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The false argument turns a syntax error into a discarded value, tested below, instead of an
    // exception.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Debugger::LogError("{0}: not a JSON object, ignored", file.string());
        return;
    }
    for (auto it = parsed.begin(); it != parsed.end(); ++it) into[it.key()] = it.value();
}
}  // namespace

void Settings::Load(const std::filesystem::path& packageDir, const std::filesystem::path& dataDir) {
    nlohmann::json values = nlohmann::json::object();
    if (!packageDir.empty()) Overlay(values, packageDir / kFileName);
    if (!dataDir.empty()) Overlay(values, dataDir / kFileName);
    std::lock_guard<std::mutex> lock(g_mutex);
    // Drops everything held before, including values stored through Set, so a Set meant to
    // override the files has to follow Load.
    Values() = std::move(values);
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Values().find(std::string(key));
    if (it == Values().end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
}

double Settings::GetNumber(std::string_view key, double defaultValue) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Values().find(std::string(key));
    if (it == Values().end() || !it->is_number()) return defaultValue;
    return it->get<double>();
}

bool Settings::Has(std::string_view key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return Values().contains(std::string(key));
}

void Settings::Set(std::string_view key, std::string_view value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Values()[std::string(key)] = std::string(value);
}

void Settings::Clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Values() = nlohmann::json::object();
}

}  // namespace Kiv
