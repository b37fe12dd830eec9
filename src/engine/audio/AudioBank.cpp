#include "engine/audio/AudioBank.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace Engine {

namespace {
std::shared_ptr<AudioBank> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
}
}  // namespace

std::shared_ptr<AudioBank> AudioBank::Parse(const std::string& bytes, std::string* error) {
    auto j = nlohmann::json::parse(bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Fail(error, "bank is not a JSON object");
    auto bank = std::make_shared<AudioBank>();
    auto name = j.find("bank");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
        return Fail(error, "bank has no name");
    bank->_name = name->get<std::string>();
    auto events = j.find("events");
    if (events == j.end()) return bank;
    if (!events->is_array()) return Fail(error, "bank events are not a list");
    for (const auto& e : *events) {
        if (!e.is_object()) return Fail(error, "bank event is not an object");
        auto path = e.find("path");
        if (path == e.end() || !path->is_string() ||
            path->get<std::string>().rfind("event:/", 0) != 0)
            return Fail(error, "bank event path must start with event:/");
        AudioEventDescription d;
        d.path = path->get<std::string>();
        if (auto len = e.find("length"); len != e.end()) {
            if (!len->is_number() || !std::isfinite(len->get<double>()) || len->get<double>() < 0)
                return Fail(error, "bad length of " + d.path);
            d.length = len->get<float>();
        }
        if (auto loop = e.find("loop"); loop != e.end()) {
            if (!loop->is_boolean()) return Fail(error, "bad loop flag of " + d.path);
            d.loop = loop->get<bool>();
        }
        if (!bank->_events.emplace(d.path, d).second)
            return Fail(error, "event listed twice: " + d.path);
    }
    return bank;
}

}  // namespace Engine
