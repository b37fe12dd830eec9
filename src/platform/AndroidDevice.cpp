/*
 * Reads battery facts from text files and asks the host for the folder whose free space is then
 * measured. Each battery file is looked up separately under both entry names, and its text is
 * parsed here. Failures fall back to a usable answer instead of reaching the caller.
 */
#include "platform/AndroidDevice.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/app/Application.h"
#include "platform/HostCalls.h"
#include "util/Util.h"

namespace DeviceConnector {

namespace {

// The text of the first of the files that can be read.
std::optional<std::string> ReadFirst(const std::string& root, const char* file) {
    for (const char* entry : {"battery", "Battery"}) {
        std::ifstream in(root + "/" + entry + "/" + file, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) continue;
        return text.str();
    }
    return std::nullopt;
}

// Trims white space, then demands that the whole rest is a number: "85" with a line break gives
// 85, while "85%", blank text or an overflowing value gives nullopt.
std::optional<int> ParseInt(const std::string& text) {
    size_t from = 0, to = text.size();
    while (from < to && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1]))) --to;
    int value = 0;
    const char* end = text.data() + to;
    auto [ptr, ec] = std::from_chars(text.data() + from, end, value);
    if (ec != std::errc() || ptr != end || from == to) return std::nullopt;
    return value;
}

}  // namespace

AndroidDevice::AndroidDevice(std::string powerSupplyRoot) : _root(std::move(powerSupplyRoot)) {}

float AndroidDevice::GetBatteryLevel() {
    const auto status = ReadFirst(_root, "status");
    const auto capacity = ReadFirst(_root, "capacity");
    if (!capacity) return 100;
    const auto level = ParseInt(*capacity);
    if (!level) return 100;
    // A prefix test, so a trailing line break does no harm, and "Discharging" or "Not charging"
    // does not match. With capacity 85, "Charging" gives -85.
    const bool charging = status && status->rfind("Charging", 0) == 0;
    return float(charging ? -*level : *level);
}

int64_t AndroidDevice::GetDiskFreeSize() {
    namespace HostCalls = Kiv::HostCalls;
    // No answer counts as not mounted and leads to the root directory.
    const auto state =
        HostCalls::Text(HostCalls::Static(kEnvironmentClass, "getExternalStorageState"));
    auto dir = HostCalls::Text(HostCalls::Static(
        kEnvironmentClass,
        state && *state == "mounted" ? "getExternalStorageDirectory" : "getRootDirectory"));
    // Without an Android environment the client's own data folder is the storage that matters.
    if (!dir || dir->empty()) dir = Engine::Application::persistentDataPath();
    return Kiv::Util::GetFreeDiskSpace(*dir);
}

}  // namespace DeviceConnector
