/*
 * Holds the preferences as one JSON object in a process-wide store guarded by a mutex. The
 * accessors and Save go through Ready, which takes the lock and loads the file on first use or
 * when its path has changed, so reads and edits work on the copy in memory. Edits mark the store
 * dirty, and Save writes only while that mark is set. Reload takes the lock itself and always
 * loads.
 */
#include "engine/app/PlayerPrefs.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"

namespace Engine {

namespace {

struct Store {
    std::mutex mutex;
    // Path the values were loaded for: Ready compares it with the current path to notice a changed
    // folder, and Save writes back to it.
    std::filesystem::path loadedFrom;
    bool loaded = false;
    bool dirty = false;
    nlohmann::json values = nlohmann::json::object();
};

Store& S() {
    static Store s;
    return s;
}

// Temporary files of a save that never reached its rename (a crash); they hold nothing we need.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".tmp";
    // With ec, a folder that cannot be opened gives an empty range instead of an exception, so the
    // cleanup is simply skipped.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        if (entry.path().filename().string().starts_with(prefix))
            std::filesystem::remove(entry.path(), ec);
    }
}

// The caller must hold s.mutex. The store is emptied and marked loaded before the file is touched,
// so each early return below leaves an empty, clean store that Ready accepts without loading
// again.
void LoadLocked(Store& s, const std::filesystem::path& file) {
    s.loadedFrom = file;
    s.loaded = true;
    s.dirty = false;
    s.values = nlohmann::json::object();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    RemoveStaleTemporaries(file);
    auto bytes = ReadFileBytes(file);
    if (!bytes) {
        Debug::LogError("PlayerPrefs: cannot read " + file.string());
        return;
    }
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    nlohmann::json doc = nlohmann::json::parse(*bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Keep the unreadable file for inspection instead of overwriting it at the next save.
        std::filesystem::path aside = file;
        aside += ".bad";
        std::filesystem::rename(file, aside, ec);
        Debug::LogError("PlayerPrefs: " + file.string() + " is not a JSON object; moved to " +
                        aside.string() + " and starting empty");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        // Keeps just the types the setters can produce. Booleans, nulls, arrays and nested objects
        // stay out of memory, so they also vanish from the file at the next save that writes.
        if (v.is_number_integer() || v.is_number_float() || v.is_string())
            s.values[it.key()] = v;
        else
            Debug::LogWarning("PlayerPrefs: ignored key " + it.key() + " of unsupported type");
    }
}

// The store for the current persistent folder, loaded on first use.
Store& Ready(std::unique_lock<std::mutex>& lock) {
    Store& s = S();
    // Handing the lock out through the parameter keeps the mutex held until the caller returns,
    // which use of the returned reference depends on.
    lock = std::unique_lock(s.mutex);
    std::filesystem::path file = PlayerPrefs::FilePath();
    if (!s.loaded || s.loadedFrom != file) LoadLocked(s, file);
    return s;
}

// The pointer aims into s.values, so use it only while the lock is held and the entry is
// unchanged.
const nlohmann::json* Find(Store& s, const std::string& key) {
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &*it;
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() {
    return std::filesystem::path(Application::persistentDataPath()) / kFileName;
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    s.values[key] = value;
    s.dirty = true;
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    const nlohmann::json* v = Find(s, key);
    if (!v || !v->is_number_integer()) return defaultValue;
    int64_t n = v->get<int64_t>();
    // Compared in 64 bits before narrowing: a stored 3000000000 exceeds 2147483647 and gives the
    // default instead of a wrapped negative number.
    if (n < INT32_MIN || n > INT32_MAX) return defaultValue;
    return int32_t(n);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    // Widening to double is exact, so GetFloat narrows back to the same value. Even 2.0 stays a
    // floating-point JSON number, which is why GetInt answers its default for it.
    s.values[key] = double(value);
    s.dirty = true;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    const nlohmann::json* v = Find(s, key);
    if (!v || !v->is_number_float()) return defaultValue;
    return float(v->get<double>());
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    s.values[key] = value;
    s.dirty = true;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    const nlohmann::json* v = Find(s, key);
    if (!v || !v->is_string()) return defaultValue;
    return v->get<std::string>();
}

bool PlayerPrefs::HasKey(const std::string& key) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    return Find(s, key) != nullptr;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    // Deleting an absent key leaves the dirty mark alone, so it causes no write.
    if (s.values.erase(key) > 0) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    if (!s.values.empty()) s.dirty = true;
    s.values = nlohmann::json::object();
}

bool PlayerPrefs::Save() {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    if (!s.dirty) return true;
    // Invalid UTF-8 in a value is written replaced rather than failing the whole save.
    std::string text = s.values.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    std::string error;
    if (!WriteFileAtomic(s.loadedFrom, text, &error)) {
        Debug::LogError("PlayerPrefs: save failed, " + error);
        return false;
    }
    // Reached after a successful write; a failed one keeps the mark, so the next Save tries again.
    s.dirty = false;
    return true;
}

void PlayerPrefs::Reload() {
    // Does not use Ready, which might load the file once before the load here; the mutex
    // LoadLocked needs is therefore taken directly.
    Store& s = S();
    std::lock_guard lock(s.mutex);
    LoadLocked(s, FilePath());
}

}  // namespace Engine
