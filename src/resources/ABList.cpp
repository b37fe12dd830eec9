/*
 * Turns a bundle list into JSON text and back. Writing keeps a fixed member order, while reading
 * is lenient: an absent or null member leaves the default in place, but a wrong container shape or
 * a non-integer size rejects the whole text and puts the reason into the caller's error string, if
 * one was given.
 */
#include "resources/ABList.h"

#include <nlohmann/json.hpp>

namespace Kiv {

std::string ABList::ToJson() const {
    nlohmann::ordered_json doc;
    doc["kABListFileName"] = kABListFileName;
    doc["platform"] = platform;
    auto& map = doc["files"] = nlohmann::ordered_json::object();
    for (const auto& [name, info] : files)
        map[name] = {{"strmd5", info.strmd5}, {"size", info.size}, {"flag", info.flag}};
    return doc.dump(1, '\t');
}

std::optional<ABList> ABList::FromJson(std::string_view json, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<ABList> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value and leaves through fail like a wrong root type.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("bundle list is not a JSON object");
    ABList list;
    if (auto p = doc.find("platform"); p != doc.end() && p->is_string())
        list.platform = p->get<std::string>();
    auto files = doc.find("files");
    if (files == doc.end() || files->is_null()) return list;
    if (!files->is_object()) return fail("bundle list files are not an object");
    for (auto it = files->begin(); it != files->end(); ++it) {
        if (it->is_null()) continue;
        if (!it->is_object()) return fail("bundle list entry is not an object");
        ABFileInfo info;
        if (auto m = it->find("strmd5"); m != it->end() && m->is_string())
            info.strmd5 = m->get<std::string>();
        if (auto s = it->find("size"); s != it->end()) {
            if (s->is_number_integer())
                info.size = s->get<int64_t>();
            else if (!s->is_null())
                return fail("bundle list size is not an integer");
        }
        if (auto f = it->find("flag"); f != it->end() && f->is_string())
            info.flag = f->get<std::string>();
        // The parser has already merged a repeated name, with the later value winning.
        list.files.emplace(it.key(), std::move(info));
    }
    return list;
}

}  // namespace Kiv
