#pragma once
// Builds one bundle container (see BundleFormat.h) in memory. Entries keep the order they were
// added in, so the same input always gives the same bytes.
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/BundleFormat.h"

namespace Engine {

class BundleWriter {
public:
    // Several entries may share a path when their types differ (a texture and its sprite).
    void Add(std::string_view path, std::string_view typeFullName, std::string payload);
    size_t Count() const { return _entries.size(); }

    // The container bytes, without any prefix.
    std::string Serialize() const;

private:
    struct Pending {
        std::string path;
        std::string type;
        std::string payload;
    };
    std::vector<Pending> _entries;
};

}  // namespace Engine
