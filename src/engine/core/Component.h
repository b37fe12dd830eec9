#pragma once
// Base of everything attached to a GameObject. The engine calls the lifecycle hooks below;
// override the ones a component needs. Components are created only through
// GameObject::AddComponent and owned by their GameObject (std::shared_ptr); hold a WeakRef or a
// shared_ptr to keep one, never a raw pointer across frames.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace Engine {

class GameObject;
class Transform;
class Routine;
class Coroutine;
class Runtime;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class Component : public Object {
public:
    Component();
    ~Component() override;

    // The owner; null once the component was destroyed.
    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    // The owner's name and tag (empty once destroyed).
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    std::shared_ptr<T> GetComponent() const;
    template <class T>
    std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::shared_ptr<T> GetComponentInParent(bool includeInactive = false) const;

    // Full, namespace-qualified name from the TypeRegistry ("Kiv.GameManager").
    std::string TypeName() const override;

    // True when the component takes part in the frame: plain components always, behaviours
    // when enabled.
    virtual bool IsEnabledSelf() const { return true; }

    // Routines hosted by this component: the first step runs inside StartCoroutine. They end
    // silently when the component is destroyed or its GameObject deactivated.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // Messages by name to the handlers registered in the TypeRegistry (see GameObject).
    void SendMessage(const std::string& method, const Value& arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    void BroadcastMessage(const std::string& method, const Value& arg = {},
                          SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

protected:
    // Lifecycle. Awake: once, when the owner is first active (at add or instantiate).
    // OnEnable/OnDisable: each time the component starts or stops taking part. Start: once,
    // before the first Update. OnDestroy: once, if Awake ran.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { _skip |= kSkipUpdate; }
    virtual void FixedUpdate() { _skip |= kSkipFixedUpdate; }
    virtual void LateUpdate() { _skip |= kSkipLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Rendering: a camera is about to draw this object's renderer (Camera::current() is it);
    // a camera has drawn its objects.
    virtual void OnWillRenderObject() {}
    virtual void OnRenderObject() {}
    // On the camera's own object: before it renders and after it has rendered.
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    virtual void OnApplicationFocus(bool focus) {}
    virtual void OnApplicationPause(bool pause) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Camera;  // calls the rendering notifications
    friend class Runtime;
    friend class GameObject;
    friend class RoutineScheduler;

    // The default Update/FixedUpdate/LateUpdate mark themselves here on their first call, so
    // the frame skips components that do not override them.
    static constexpr uint8_t kSkipUpdate = 1, kSkipFixedUpdate = 2, kSkipLateUpdate = 4;

    GameObject* _gameObject = nullptr;
    int32_t _slots[3] = {-1, -1,
                         -1};  // index in the runtime's Update, FixedUpdate, LateUpdate lists
    bool _live = false;        // started and running (in the lists it needs)
    int32_t _startSlot = -1;   // index in the runtime's waiting-for-Start list
    int32_t _routines = 0;     // routines hosted here (skip the scan when 0)
    uint8_t _skip = 0;
    bool _awoken = false;
    bool _running = false;  // OnEnable delivered, OnDisable not yet
    bool _started = false;
    bool _destroying = false;
};

}  // namespace Engine

// Component's templates forward to GameObject.
#include "engine/core/GameObject.h"
