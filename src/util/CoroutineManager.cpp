/*
 * Holds running tasks by name on one component that is created on demand and reached through a
 * weak reference, so the reference alone does not keep it alive. AddTask registers a task and
 * starts its driver, and the task takes its own entry out through RemoveTask when it ends. Removal
 * and the queries use an existing host and never create one.
 */
#include "util/CoroutineManager.h"

#include <vector>

#include "engine/core/Engine.h"
#include "util/CoroutineTask.h"

namespace Kiv {

namespace {
Engine::WeakRef<CoroutineManager> g_instance;
}

std::shared_ptr<CoroutineManager> CoroutineManager::instance() {
    if (auto live = g_instance.lock()) return live;
    auto go = Engine::GameObject::Create("CoroutineManager");
    auto host = go->AddComponent<CoroutineManager>();
    Engine::DontDestroyOnLoad(go);
    g_instance = host;
    return host;
}

void CoroutineManager::AddTask(const std::shared_ptr<CoroutineTask>& task) {
    if (!task) return;
    auto host = instance();
    auto it = host->tasks.find(task->name());
    if (it != host->tasks.end()) {
        task->set_paused(false);
        return;
    }
    // The entry must be in place before the driver starts: a routine with nothing to wait for ends
    // inside StartCoroutine, and its RemoveTask would otherwise come too early and leave a
    // finished task registered.
    host->tasks.emplace(task->name(), task);
    host->StartCoroutine(task->Invoke());
}

void CoroutineManager::RemoveTask(const std::string& name) {
    if (auto host = g_instance.lock()) host->tasks.erase(name);
}

void CoroutineManager::ClearAll() {
    auto host = g_instance.lock();
    if (!host) return;
    // Each stop removes its own entry, so walk a copy.
    std::vector<std::shared_ptr<CoroutineTask>> copy;
    for (auto& [name, task] : host->tasks) copy.push_back(task);
    for (auto& task : copy) task->Stop();
    host->tasks.clear();
}

bool CoroutineManager::HasTask(const std::string& name) {
    auto host = g_instance.lock();
    return host && host->tasks.count(name) != 0;
}

size_t CoroutineManager::TaskCount() {
    auto host = g_instance.lock();
    return host ? host->tasks.size() : 0;
}

void CoroutineManager::OnDestroy() {
    if (g_instance.get() == this) g_instance.reset();
    tasks.clear();
}

}  // namespace Kiv
