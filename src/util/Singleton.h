#pragma once
// Base of scene components that exist once: Instance finds the loaded one, or makes an object
// named after T (kept across scene loads) with a new T on it.
//
//   class HerdAnimationMgr : public Kiv::Singleton<HerdAnimationMgr> { ... };
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

template <class T>
class Singleton : public Engine::Behaviour {
public:
    static std::shared_ptr<T> Instance() {
        std::lock_guard<std::recursive_mutex> guard(lock());
        std::shared_ptr<T> live = instance().lock();
        if (!live) {
            live = Engine::FindObjectOfType<T>();
            instance() = live;
        }
        if (!live) {
            auto go = Engine::GameObject::Create(Engine::TypeRegistry::Get().InfoOf<T>().shortName);
            live = go->template AddComponent<T>();
            instance() = live;
            Engine::DontDestroyOnLoad(go);
        }
        return live;
    }

    // True once any instance was destroyed (application quit); it never goes back.
    static bool IsDestroy() { return applicationIsQuitting(); }

protected:
    void OnDestroy() override { applicationIsQuitting() = true; }

private:
    static Engine::WeakRef<T>& instance() {
        static Engine::WeakRef<T> ref;
        return ref;
    }
    static std::recursive_mutex& lock() {
        static std::recursive_mutex m;
        return m;
    }
    static bool& applicationIsQuitting() {
        static bool quitting = false;
        return quitting;
    }
};

}  // namespace Kiv
