#include "engine/assets/Shader.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Engine {

namespace {
std::mutex g_mutex;
std::vector<Shader*>& liveShaders() {
    static std::vector<Shader*> list;
    return list;
}
}  // namespace

Shader::Shader(std::string name) : Object(std::move(name)) {
    std::lock_guard lock(g_mutex);
    liveShaders().push_back(this);
}

Shader::~Shader() {
    std::lock_guard lock(g_mutex);
    auto& list = liveShaders();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    std::lock_guard lock(g_mutex);
    for (Shader* s : liveShaders()) {
        if (s->IsDestroyed() || s->name() != name) continue;
        // Objects are always owned by shared_ptr; one that is being released yields null here.
        auto ptr = std::static_pointer_cast<Shader>(s->weak_from_this().lock());
        if (ptr) return ptr;
    }
    return nullptr;
}

}  // namespace Engine
