/*
 * Builds a short log text from selected fields of an answer plus its byte count.
 */
#include "platform/SdkAnswerLog.h"

#include <nlohmann/json.hpp>

namespace Kiv {

std::string SdkAnswerLog::Summary(const std::string& text) {
    std::string out;
    // With exceptions off, bad JSON gives a discarded value, which is not an object.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_object()) {
        for (const char* key : {"event", "code"}) {
            auto it = doc.find(key);
            if (it == doc.end() || !(it->is_number() || it->is_boolean())) continue;
            out += std::string(key) + "=" + it->dump() + " ";
        }
    }
    return out + "(" + std::to_string(text.size()) + " bytes)";
}

}  // namespace Kiv
