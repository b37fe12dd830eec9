#include "engine/assets/Shader.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Engine {

namespace {
// Never destroyed: shaders held by other statics (caches) are released after this file's
// statics are gone, and their destructors still unregister here.
struct LiveShaders {
    std::mutex mutex;
    std::vector<Shader*> list;
};
LiveShaders& live() {
    static auto* shaders = new LiveShaders;
    return *shaders;
}
}  // namespace

Shader::Shader(std::string name) : Object(std::move(name)) {
    std::lock_guard lock(live().mutex);
    live().list.push_back(this);
}

Shader::~Shader() {
    std::lock_guard lock(live().mutex);
    auto& list = live().list;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    std::lock_guard lock(live().mutex);
    for (Shader* s : live().list) {
        if (s->IsDestroyed() || s->name() != name) continue;
        // Objects are always owned by shared_ptr; one that is being released yields null here.
        auto ptr = std::static_pointer_cast<Shader>(s->weak_from_this().lock());
        if (ptr) return ptr;
    }
    return nullptr;
}

}  // namespace Engine
