#pragma once
// The one host of every CoroutineTask: a component on the object "CoroutineManager", made on
// first use and kept across scene loads. Destroying it ends its tasks' routines silently.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Behaviour.h"

namespace Kiv {

class CoroutineTask;

class CoroutineManager : public Engine::Behaviour {
public:
    // The host, created when there is none (or it was destroyed).
    static std::shared_ptr<CoroutineManager> instance();

    // Registers the task under its name and starts its driver; a task already registered is
    // only un-paused.
    static void AddTask(const std::shared_ptr<CoroutineTask>& task);
    static void RemoveTask(const std::string& name);
    // Stops every task (each callback gets false) and empties the table.
    static void ClearAll();

    static bool HasTask(const std::string& name);
    static size_t TaskCount();

protected:
    void OnDestroy() override;

private:
    std::unordered_map<std::string, std::shared_ptr<CoroutineTask>> tasks;
};

}  // namespace Kiv
