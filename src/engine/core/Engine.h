#pragma once
// The engine layer's front door. There is one current engine, an Engine::Runtime, reached
// through Engine::Instance() (or Runtime::Current()); the static-style calls below and in
// GameObject, Time and SceneManager all act on it. A program makes nothing: the first use
// creates a process-wide runtime. Tests construct their own `Engine::Runtime engine;` in a
// fixture: it becomes the current one for its lifetime and tears its world down when it goes,
// so every test starts empty. Only the main thread touches engine objects.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

Runtime& Instance();

// One frame of dt real seconds (see Runtime::Step).
void Step(double dt);

// Destroys a GameObject (with its children), a component or an asset at the end of this frame,
// or after delay seconds of scaled time. Until then it stays usable.
void Destroy(Object* object, float delay = 0);
inline void Destroy(const std::shared_ptr<Object>& object, float delay = 0) {
    Destroy(object.get(), delay);
}
// Destroys now: OnDisable and OnDestroy run before this returns.
void DestroyImmediate(Object* object);
inline void DestroyImmediate(const std::shared_ptr<Object>& object) {
    DestroyImmediate(object.get());
}
// Keeps a root object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject* object);
inline void DontDestroyOnLoad(const std::shared_ptr<GameObject>& object) {
    DontDestroyOnLoad(object.get());
}

// Every live component of type T on an active object in the loaded scenes and the kept set
// (includeInactive: on inactive objects too; disabled behaviours are included either way).
template <class T>
std::vector<std::shared_ptr<T>> FindObjectsOfType(bool includeInactive = false) {
    std::vector<std::shared_ptr<T>> out;
    auto& rt = Runtime::Current();
    for (GameObject* go : includeInactive ? rt.AllObjects() : rt.ActiveObjects()) {
        for (auto& c : go->GetComponents<T>()) out.push_back(std::move(c));
    }
    return out;
}

template <class T>
std::shared_ptr<T> FindObjectOfType(bool includeInactive = false) {
    auto& rt = Runtime::Current();
    for (GameObject* go : includeInactive ? rt.AllObjects() : rt.ActiveObjects()) {
        if (auto c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace Engine
