/*
 * Runs the frame loop and owns the scenes, game objects and live component lists. Step advances
 * the clocks, then processes scene loads, Start calls, fixed steps, Update, LateUpdate and
 * deferred destroys in a fixed order, with routine phases and phase hooks in between. Components
 * enter through ActivateComponent, wait in _pendingStart for their Start and then sit in per-hook
 * lists until RemoveLive blanks their slots. User callbacks can change nearly all of this state
 * while it is being walked, so the loops use snapshots, fixed counts or blanked slots, and the
 * lists are packed at the end of the frame.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <string>

#include "engine/app/Application.h"
#include "engine/assets/AssetRequest.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {
// Set by the constructor and put back to the previous runtime by the destructor, so runtimes nest
// like a stack.
Runtime* g_current = nullptr;

// A monotonic clock, so system time changes don't move it. Its epoch is arbitrary, so only
// differences between readings mean anything.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Labels the log entry with type and hook: a component whose TypeName is "Game.Door" failing in
// Update is reported as "Game.Door.Update".
void LogHookException(Component* c, const char* hookName, const char* what) {
    std::string where = c->TypeName() + "." + hookName;
    Debug::LogException(what, where);
}
}  // namespace

Runtime::Runtime() : _routines(*this) {
    _previous = g_current;
    g_current = this;
    _clock = SteadySeconds;
    _clockOrigin = _clock();
    // The kept scene has to be the first entry of _scenes: other loops start at index 1 to leave
    // it out and address it as _scenes[0].
    auto keep = std::make_unique<SceneData>();
    keep->handle = _nextSceneHandle++;
    keep->name = "DontDestroyOnLoad";
    _dontDestroyScene = keep->handle;
    _scenes.push_back(std::move(keep));
    _activeScene = CreateScene("").handle();
    Template::RegisterAssetLoader();
    // Bundle and asset requests count frames with the current runtime.
    AssetRequest::SetFrameCounter([] { return HasCurrent() ? Current().frameCount() : 0; });
    // The device's notifications reach the components of the current runtime.
    _appHandlers[0] = Application::focusChanged().Add([this](bool f) {
        if (g_current == this) SendApplicationFocus(f);
    });
    _appHandlers[1] = Application::pauseChanged().Add([this](bool p) {
        if (g_current == this) SendApplicationPause(p);
    });
    _appHandlers[2] = Application::lowMemory().Add([this] {
        if (g_current == this) SendLowMemory();
    });
    _appHandlers[3] = Application::quitting().Add([this] {
        // Only notes the request. Components hear of it near the end of the next Step, or in the
        // destructor if no Step follows.
        if (g_current == this) _quitPending = true;
    });
}

// The handlers capture this, so they are removed before anything else. A pending quit goes out
// while components still run, and g_current is switched back last so that teardown callbacks
// calling Current still reach this runtime.
Runtime::~Runtime() {
    Application::focusChanged().Remove(_appHandlers[0]);
    Application::pauseChanged().Remove(_appHandlers[1]);
    Application::lowMemory().Remove(_appHandlers[2]);
    Application::quitting().Remove(_appHandlers[3]);
    if (_quitPending) SendApplicationQuit();
    ShutDown();
    if (g_current == this) g_current = _previous;
}

Runtime& Runtime::Current() {
    if (!g_current) {
        // A process-wide default for programs and tests that never made their own.
        static Runtime* fallback = new Runtime();
        // The constructor has already set g_current on the first call; this line covers later
        // calls that find it null again. The fallback is never deleted, so its teardown doesn't
        // run at process exit.
        if (!g_current) g_current = fallback;
    }
    return *g_current;
}

bool Runtime::HasCurrent() {
    return g_current != nullptr;
}

// OnDestroy callbacks may create new objects, so the roots are gathered and destroyed again for up
// to eight passes. Whatever is left after that is marked destroyed and dropped without callbacks.
void Runtime::ShutDown() {
    _shuttingDown = true;
    _routines.StopEverything();
    // Roots of every scene, the kept set included, with their callbacks.
    for (int guard = 0; guard < 8 && !_objects.empty(); ++guard) {
        // Shared pointers keep each root in memory even if destroying an earlier one takes it
        // along; DestroyImmediate then skips it.
        std::vector<std::shared_ptr<GameObject>> roots;
        for (auto& s : _scenes) {
            for (auto* r : s->roots) roots.push_back(r->shared());
        }
        if (roots.empty()) break;
        for (auto& r : roots) DestroyImmediate(r.get());
        _routines.StopEverything();
    }
    for (auto& [ptr, obj] : _objects) obj->MarkDestroyed();
    _objects.clear();
    for (auto& l : _lists) l.clear();
    _liveCount = 0;
    _pendingStart.clear();
    _deferred.clear();
    _sceneLoads.clear();
}

// ---- time -------------------------------------------------------------------------------

double Runtime::realtimeSinceStartup() const {
    return _clock() - _clockOrigin;
}

// A null clock brings back the steady clock. Taking the origin again makes realtimeSinceStartup
// restart from zero.
void Runtime::SetRealtimeClock(std::function<double()> clock) {
    _clock = clock ? std::move(clock) : SteadySeconds;
    _clockOrigin = _clock();
}

void Runtime::set_fixedDeltaTime(double v) {
    // Written as a negated comparison so that NaN is rejected too. A step of zero would keep the
    // fixed loop in Step from ever ending.
    if (!(v > 0.0) || !std::isfinite(v)) {
        Debug::LogError("fixedDeltaTime must be positive");
        return;
    }
    _fixedDeltaTime = v;
}

// Zero is allowed and pauses scaled time: _time and the fixed steps stand still while
// _unscaledTime and Update carry on.
void Runtime::set_timeScale(double v) {
    if (!(v >= 0.0) || !std::isfinite(v)) {
        Debug::LogError("timeScale must be zero or positive");
        return;
    }
    _timeScale = v;
}

// ---- the frame ---------------------------------------------------------------------------

void Runtime::Invoke(Component* c, void (Component::*hook)(), const char* hookName) {
    // An exception ends here, so one failing component can't cut short the frame or the state
    // change that called its hook.
    try {
        (c->*hook)();
    } catch (const std::exception& e) {
        LogHookException(c, hookName, e.what());
    } catch (...) {
        LogHookException(c, hookName, "unknown exception");
    }
}

void Runtime::Step(double dt) {
    // A bad delta counts as zero: the frame still runs, and time never goes backwards.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ++_frameCount;
    _unscaledDeltaTime = dt;
    _unscaledTime += dt;
    _deltaTime = dt * _timeScale;
    _time += _deltaTime;
    // The first frame seeds the average; later ones mix in a fifth of the new value. From 0.02 a
    // frame of 0.07 gives 0.016 + 0.014 = 0.03.
    _smoothDeltaTime = _frameCount == 1 ? _deltaTime : _smoothDeltaTime * 0.8 + _deltaTime * 0.2;

    // Loads come before the starts so that components of a scene activated now get their Start in
    // this same frame.
    ProcessSceneLoads();
    RunStarts();

    // Fixed steps follow scaled time; a small tolerance keeps 0.02 + 0.02 from missing a step
    // to rounding.
    _fixedAccumulator += _deltaTime;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 into the next
    // frame. A short frame may run none.
    while (_fixedAccumulator + 1e-9 >= _fixedDeltaTime) {
        _fixedAccumulator -= _fixedDeltaTime;
        _fixedTime += _fixedDeltaTime;
        _inFixed = true;
        RunHooks(FramePhase::BeforeFixedUpdate);
        RunList<1>();
        _routines.RunPhase(WaitKind::FixedUpdate);
        RunHooks(FramePhase::AfterFixedUpdate);
        _inFixed = false;
    }
    // The tolerance can let a step run slightly early and leave a tiny negative rest, which is
    // dropped here.
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;

    // Components enabled during the fixed steps get their Start before the first Update.
    RunStarts();
    RunHooks(FramePhase::BeforeUpdate);
    RunList<0>();
    _routines.RunPhase(WaitKind::NextFrame);
    RunHooks(FramePhase::AfterUpdate);
    RunList<2>();
    RunHooks(FramePhase::AfterLateUpdate);
    _routines.RunPhase(WaitKind::EndOfFrame);
    RunHooks(FramePhase::EndOfFrame);
    // Sent before the deferred destroys, so objects due to go this frame still receive the quit
    // callback.
    if (_quitPending) SendApplicationQuit();
    // Destroys come before the two compactions because they finish routines and blank list slots,
    // which are then cleaned up in the same frame.
    RunDeferredDestroys();
    _routines.Compact();
    CompactLive();
}

void Runtime::RunStarts() {
    // Starts may enable further components; those start in the same pass.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i];
        if (!c) continue;
        // The entry and the slot are cleared before Start runs, so a component disabling itself
        // inside Start doesn't touch this queue.
        _pendingStart[i] = nullptr;
        c->_startSlot = -1;
        // Set before the call: if Start disables and re-enables its component, ActivateComponent
        // puts it straight into the live lists. The _live test below then avoids adding it twice.
        c->_started = true;
        Invoke(c, &Component::Start, "Start");
        if (c->_running && !c->_destroying && !c->_live) AddLive(c);
    }
    _pendingStart.clear();
}

// Walks one of the three hook lists: 0 is Update, 1 FixedUpdate, 2 LateUpdate. Entries are
// addressed by index because hooks may append and reallocate the vector. Removed components leave
// null entries, so the positions of the others hold for the whole pass.
template <int List>
void Runtime::RunList() {
    static constexpr const char* kNames[3] = {"Update", "FixedUpdate", "LateUpdate"};
    // One bit of _skip per list: 1 for Update, 2 for FixedUpdate, 4 for LateUpdate.
    constexpr uint8_t bit = 1 << List;
    auto& list = _lists[List];
    // Components added to the list during the pass (re-enabled ones) wait for the next frame.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        try {
            if constexpr (List == 0) {
                c->Update();
            } else if constexpr (List == 1) {
                c->FixedUpdate();
            } else {
                c->LateUpdate();
            }
        } catch (const std::exception& e) {
            LogHookException(c, kNames[List], e.what());
        } catch (...) {
            LogHookException(c, kNames[List], "unknown exception");
        }
        // The default hook marked itself: this component does not need the pass.
        if ((c->_skip & bit) && list[i] == c) {
            // Reached only if the entry is still this component. Had it been removed during its
            // own hook, RemoveLive would already have blanked the slot and counted the hole.
            list[i] = nullptr;
            c->_slots[List] = -1;
            ++_holes[List];
        }
    }
}

void Runtime::RunHooks(FramePhase phase) {
    if (_hooks.empty()) return;
    // Runs on a copy because hooks may add or remove hooks. One removed meanwhile is skipped by
    // the id check, and one added waits until its phase next runs.
    auto hooks = _hooks;
    for (auto& h : hooks) {
        if (h.phase != phase) continue;
        bool present =
            std::any_of(_hooks.begin(), _hooks.end(), [&](const Hook& x) { return x.id == h.id; });
        if (!present) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            Debug::LogException(e.what(), "Engine.Runtime.PhaseHook");
        } catch (...) {
            Debug::LogException("unknown exception", "Engine.Runtime.PhaseHook");
        }
    }
}

int Runtime::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    // Phase hooks, low-memory listeners, scene handlers and scene providers draw ids from this one
    // counter, so an id is not shared between those lists.
    int id = _nextListenerId++;
    _hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Runtime::RemovePhaseHook(int id) {
    std::erase_if(_hooks, [&](const Hook& h) { return h.id == id; });
}

// Stores the component's index in each list so RemoveLive can blank it without a search. A set
// _skip bit keeps it out of that list, even after it is re-enabled.
void Runtime::AddLive(Component* c) {
    c->_live = true;
    ++_liveCount;
    for (int k = 0; k < 3; ++k) {
        if ((c->_skip & (1 << k)) || c->_slots[k] >= 0) continue;
        c->_slots[k] = static_cast<int32_t>(_lists[k].size());
        _lists[k].push_back(c);
    }
}

// Blanks entries instead of erasing them, since a pass over the list may be under way. Calling it
// again does no harm: slots already at -1 are left alone. It also withdraws a Start that is still
// pending.
void Runtime::RemoveLive(Component* c) {
    if (c->_live) {
        c->_live = false;
        --_liveCount;
    }
    for (int k = 0; k < 3; ++k) {
        if (c->_slots[k] < 0) continue;
        _lists[k][c->_slots[k]] = nullptr;
        c->_slots[k] = -1;
        ++_holes[k];
    }
    if (c->_startSlot >= 0) {
        _pendingStart[c->_startSlot] = nullptr;
        c->_startSlot = -1;
    }
}

// Moves entries down over the holes and rewrites their slots: in [A, null, B], B goes from index 2
// to 1. It must not run while RunList is walking a list, which is why Step calls it last.
void Runtime::CompactLive() {
    for (int k = 0; k < 3; ++k) {
        if (_holes[k] == 0) continue;
        auto& list = _lists[k];
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (Component* c = list[r]) {
                c->_slots[k] = static_cast<int32_t>(w);
                list[w++] = c;
            }
        }
        list.resize(w);
        _holes[k] = 0;
    }
}

size_t Runtime::runningComponentCount() const {
    return _liveCount;
}

// ---- component participation ---------------------------------------------------------------

void Runtime::ActivateComponent(Component* c) {
    // Takes a component through Awake, OnEnable and the queue for Start, as far as its current
    // state allows. Each callback may disable or destroy the component, so the flags are read
    // again after each one.
    if (c->_destroying || c->IsDestroyed()) return;
    GameObject* go = c->_gameObject;
    if (!go || !go->_activeInHierarchy) return;
    if (!c->_awoken) {
        // Set before the call so that Awake runs once, even if it throws or activates the
        // component again.
        c->_awoken = true;
        Invoke(c, &Component::Awake, "Awake");
        // Awake may have destroyed or deactivated its own object.
        if (c->_destroying || !c->_gameObject || !c->_gameObject->_activeInHierarchy) return;
    }
    // A disabled component on an active object has had its Awake but goes no further until it is
    // enabled.
    if (c->_running || !c->IsEnabledSelf()) return;
    c->_running = true;
    Invoke(c, &Component::OnEnable, "OnEnable");
    if (!c->_running || c->_destroying) return;
    // Start runs once in a lifetime. A component that has had it rejoins the live lists at once;
    // others queue for RunStarts and get no frame hooks before then.
    if (c->_started) {
        if (!c->_live) AddLive(c);
    } else if (c->_startSlot < 0) {
        c->_startSlot = static_cast<int32_t>(_pendingStart.size());
        _pendingStart.push_back(c);
    }
}

// Routines are stopped when the object is deactivated or destroyed, but SetEnabled passes false,
// so they outlive a mere disable. That check comes before the _running test because a disabled
// component may still have routines.
void Runtime::DeactivateComponent(Component* c, bool stopRoutines) {
    if (stopRoutines && c->_routines > 0) _routines.StopAll(c);
    if (!c->_running) return;
    c->_running = false;
    RemoveLive(c);
    Invoke(c, &Component::OnDisable, "OnDisable");
}

void Runtime::SetEnabled(Component* c, bool enabled) {
    // On an inactive object there is nothing to do here. When enabling, IsEnabledSelf must already
    // be true at this call, as ActivateComponent checks it.
    GameObject* go = c->_gameObject;
    if (!go || !go->_activeInHierarchy || c->_destroying) return;
    if (enabled) {
        ActivateComponent(c);
    } else {
        DeactivateComponent(c, false);
    }
}

// Gathers the running components with shared ownership first, then tests each again right before
// its call. A component that an earlier callback disabled or destroyed is thus skipped and its
// memory stays valid.
void Runtime::ForEachRunning(const std::function<void(Component*)>& fn) {
    std::vector<std::shared_ptr<Component>> running;
    for (GameObject* go : ActiveObjects()) {
        for (auto& c : go->_components) {
            if (c->_running) running.push_back(c);
        }
    }
    for (auto& c : running) {
        if (c->_running && !c->IsDestroyed()) fn(c.get());
    }
}

void Runtime::SendApplicationFocus(bool focus) {
    ForEachRunning([&](Component* c) {
        try {
            c->OnApplicationFocus(focus);
        } catch (const std::exception& e) {
            LogHookException(c, "OnApplicationFocus", e.what());
        }
    });
}

void Runtime::SendApplicationPause(bool pause) {
    ForEachRunning([&](Component* c) {
        try {
            c->OnApplicationPause(pause);
        } catch (const std::exception& e) {
            LogHookException(c, "OnApplicationPause", e.what());
        }
    });
}

// Goes out at most once per runtime, however often quitting is signalled.
void Runtime::SendApplicationQuit() {
    _quitPending = false;
    if (_quitSent) return;
    _quitSent = true;
    ForEachRunning(
        [&](Component* c) { Invoke(c, &Component::OnApplicationQuit, "OnApplicationQuit"); });
}

void Runtime::SendLowMemory() {
    // Works on a copy so that listeners may remove themselves or others; the id check skips those
    // already removed.
    auto listeners = _lowMemory;
    for (auto& l : listeners) {
        bool present = std::any_of(_lowMemory.begin(), _lowMemory.end(),
                                   [&](const auto& x) { return x.id == l.id; });
        if (!present) continue;
        try {
            l.fn();
        } catch (const std::exception& e) {
            Debug::LogException(e.what(), "Engine.Runtime.lowMemory");
        }
    }
}

int Runtime::AddLowMemoryListener(std::function<void()> listener) {
    int id = _nextListenerId++;
    _lowMemory.push_back({id, std::move(listener)});
    return id;
}

void Runtime::RemoveLowMemoryListener(int id) {
    std::erase_if(_lowMemory, [&](const auto& l) { return l.id == id; });
}

// ---- objects and roots ------------------------------------------------------------------------

void Runtime::Register(const std::shared_ptr<GameObject>& object) {
    // This map holds the owning reference. Scene root lists store raw pointers and depend on the
    // object being taken out of them before it leaves the map.
    _objects[object.get()] = object;
    object->_scene = _activeScene;
    AddRoot(object.get());
}

// Falls back to the active scene when the object's own is gone. The dereference relies on
// _activeScene naming an entry of _scenes, which UnloadScene upholds by choosing or creating a
// replacement.
Runtime::SceneData& Runtime::SceneOf(const GameObject* object) {
    SceneData* s = FindScene(object->_scene);
    if (!s) s = FindScene(_activeScene);
    return *s;
}

void Runtime::AddRoot(GameObject* object) {
    SceneData* s = FindScene(object->_scene);
    // An object whose scene has been unloaded moves to the active scene, since its old root list
    // is gone.
    if (!s || !s->loaded) {
        object->_scene = _activeScene;
        s = FindScene(_activeScene);
    }
    s->roots.push_back(object);
}

void Runtime::RemoveRoot(GameObject* object) {
    SceneData* s = FindScene(object->_scene);
    if (!s) return;
    auto it = std::find(s->roots.begin(), s->roots.end(), object);
    if (it != s->roots.end()) s->roots.erase(it);
}

int Runtime::RootIndex(const GameObject* object) const {
    const SceneData* s = FindScene(object->_scene);
    if (!s) return -1;
    auto it = std::find(s->roots.begin(), s->roots.end(), object);
    return it == s->roots.end() ? -1 : static_cast<int>(it - s->roots.begin());
}

void Runtime::SetRootIndex(GameObject* object, int index) {
    SceneData* s = FindScene(object->_scene);
    if (!s) return;
    auto it = std::find(s->roots.begin(), s->roots.end(), object);
    if (it == s->roots.end()) return;
    s->roots.erase(it);
    // The index is clamped after the removal, so it counts positions among the other roots. For
    // [A, B, C], moving A to 9 leaves [B, C], clamps to 2 and gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(s->roots.size()));
    s->roots.insert(s->roots.begin() + index, object);
}

namespace {
// Appends parents before their children. With activeOnly set, an inactive object cuts off its
// whole branch.
void CollectTree(GameObject* go, bool activeOnly, std::vector<GameObject*>& out) {
    if (activeOnly && !go->activeInHierarchy()) return;
    out.push_back(go);
    for (Transform* child : go->transform()->children()) {
        CollectTree(child->gameObject(), activeOnly, out);
    }
}
}  // namespace

std::vector<GameObject*> Runtime::ActiveObjects() const {
    std::vector<GameObject*> out;
    // Loaded scenes first, then the kept set.
    for (size_t i = 1; i < _scenes.size(); ++i) {
        if (!_scenes[i]->loaded) continue;
        for (GameObject* r : _scenes[i]->roots) CollectTree(r, true, out);
    }
    for (GameObject* r : _scenes[0]->roots) CollectTree(r, true, out);
    return out;
}

// Takes inactive objects as well, and unlike ActiveObjects doesn't test whether a scene is loaded.
std::vector<GameObject*> Runtime::AllObjects() const {
    std::vector<GameObject*> out;
    for (size_t i = 1; i < _scenes.size(); ++i) {
        for (GameObject* r : _scenes[i]->roots) CollectTree(r, false, out);
    }
    for (GameObject* r : _scenes[0]->roots) CollectTree(r, false, out);
    return out;
}

// ---- destruction --------------------------------------------------------------------------------

void Runtime::Destroy(Object* object, double delay) {
    if (!object || object->IsDestroyed()) return;
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    // The deadline is in scaled time: a delay of 2 at _time 10 is due at 12 and doesn't come
    // closer while timeScale is zero. Without a delay the object goes at the end of the current or
    // next Step. The weak reference lets an object destroyed earlier drop out quietly.
    _deferred.push_back({WeakRef<Object>(object), _time + delay});
}

void Runtime::RunDeferredDestroys() {
    if (_deferred.empty()) return;
    // Destroys queued by OnDestroy run in the next frame's pass.
    auto due = std::move(_deferred);
    _deferred.clear();
    for (auto& d : due) {
        if (d.due > _time + 1e-9) {
            _deferred.push_back(std::move(d));
            continue;
        }
        if (auto obj = d.object.lock()) DestroyImmediate(obj.get());
    }
}

void Runtime::DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
    } else {
        object->MarkDestroyed();
    }
}

// Disables the object's own components before those of its children. Components and children are
// copied first because OnDisable may change both lists.
void Runtime::DisableTree(GameObject* go) {
    auto comps = go->_components;
    for (auto& c : comps) DeactivateComponent(c.get(), true);
    std::vector<std::shared_ptr<GameObject>> kids;
    for (Transform* t : go->_transform->_children) kids.push_back(t->gameObject()->shared());
    for (auto& k : kids) DisableTree(k.get());
}

// Children get OnDestroy before their parents. Components that never had Awake get no OnDestroy,
// and _destroying is set before the call so a nested destroy can't trigger it twice.
void Runtime::DestroyTreeCallbacks(GameObject* go) {
    std::vector<std::shared_ptr<GameObject>> kids;
    for (Transform* t : go->_transform->_children) kids.push_back(t->gameObject()->shared());
    for (auto& k : kids) DestroyTreeCallbacks(k.get());
    auto comps = go->_components;
    for (auto& c : comps) {
        if (c->_awoken && !c->_destroying) {
            c->_destroying = true;
            Invoke(c.get(), &Component::OnDestroy, "OnDestroy");
        }
        c->_destroying = true;
    }
}

// Runs after the callbacks and cuts the links between objects, components and runtime. Routines
// and list slots are cleared once more because OnDestroy may have started or enabled something.
// The final resize relies on the Transform being the first component.
void Runtime::ReleaseTree(GameObject* go) {
    auto kids = go->_transform->_children;
    for (Transform* t : kids) ReleaseTree(t->gameObject());
    for (auto& c : go->_components) {
        if (c->_routines > 0) _routines.StopAll(c.get());
        RemoveLive(c.get());
        c->_running = false;
        c->MarkDestroyed();
        c->_gameObject = nullptr;
    }
    go->_transform->_children.clear();
    go->_transform->_parent = nullptr;
    // Drop the components (the Transform stays for late readers): a component holding a
    // shared_ptr to its own object must not keep the pair alive.
    go->_components.resize(1);
    go->MarkDestroyed();
}

void Runtime::DestroyGameObjectNow(GameObject* go) {
    if (go->_destroying) return;
    // Erasing the map entry below may drop the last other owner, so this reference keeps the
    // object valid until the method returns.
    auto keepAlive = go->shared();
    // Mark the whole tree first so callbacks cannot destroy parts of it twice.
    std::vector<GameObject*> tree;
    CollectTree(go, false, tree);
    for (GameObject* g : tree) g->_destroying = true;
    DisableTree(go);
    DestroyTreeCallbacks(go);
    // Callbacks may have reparented things; detach what is still ours.
    if (go->_transform->_parent) {
        go->_transform->RemoveFromParent();
    } else {
        RemoveRoot(go);
    }
    // Collected again because callbacks may have moved objects in or out of the tree. Only what
    // hangs under it now is released and loses its owning entry.
    tree.clear();
    CollectTree(go, false, tree);
    ReleaseTree(go);
    for (GameObject* g : tree) _objects.erase(g);
}

void Runtime::DestroyComponentNow(Component* c) {
    if (c->_destroying) return;
    GameObject* go = c->_gameObject;
    // A Transform can go only along with its object, as the tree links run through it.
    if (dynamic_cast<Transform*>(c) && go && !go->_destroying) {
        Debug::LogError("Can't destroy Transform component of '" + go->name() +
                        "'. Destroy the GameObject instead.");
        return;
    }
    auto keepAlive = std::static_pointer_cast<Component>(c->shared_from_this());
    // Comes before _destroying is set, so OnDisable runs while the component still counts as
    // intact and OnDestroy follows it.
    DeactivateComponent(c, true);
    c->_destroying = true;
    if (c->_awoken) Invoke(c, &Component::OnDestroy, "OnDestroy");
    // OnDestroy may have started routines, which must not outlive the host they point to.
    if (c->_routines > 0) _routines.StopAll(c);
    RemoveLive(c);
    if (go) {
        auto& v = go->_components;
        v.erase(std::remove(v.begin(), v.end(), keepAlive), v.end());
    }
    c->_gameObject = nullptr;
    c->MarkDestroyed();
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    Transform* t = object->transform();
    if (t->parent()) {
        Debug::LogWarning(
            "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    // UnloadScene refuses the kept scene, so objects moved there survive scene changes.
    MoveGameObjectToScene(object, Scene(_dontDestroyScene));
}

// ---- scenes ------------------------------------------------------------------------------------

Runtime::SceneData* Runtime::FindScene(int handle) {
    // Scenes are held by unique_ptr, so the returned pointer stays valid when _scenes grows. It
    // dies once that scene is erased.
    for (auto& s : _scenes) {
        if (s->handle == handle) return s.get();
    }
    return nullptr;
}

const Runtime::SceneData* Runtime::FindScene(int handle) const {
    for (auto& s : _scenes) {
        if (s->handle == handle) return s.get();
    }
    return nullptr;
}

Scene Runtime::CreateScene(const std::string& name, const std::string& path) {
    auto s = std::make_unique<SceneData>();
    s->handle = _nextSceneHandle++;
    s->name = name;
    s->path = path;
    Scene scene(s->handle);
    _scenes.push_back(std::move(s));
    return scene;
}

bool Runtime::SetActiveScene(Scene scene) {
    SceneData* s = FindScene(scene.handle());
    // The kept scene can't become active, so new objects don't land in it by default.
    if (!s || !s->loaded || s->handle == _dontDestroyScene) return false;
    _activeScene = s->handle;
    return true;
}

std::vector<Scene> Runtime::LoadedScenes() const {
    std::vector<Scene> out;
    for (size_t i = 1; i < _scenes.size(); ++i) {
        if (_scenes[i]->loaded) out.emplace_back(_scenes[i]->handle);
    }
    return out;
}

void Runtime::MoveGameObjectToScene(GameObject* object, Scene scene) {
    SceneData* target = FindScene(scene.handle());
    if (!object || object->IsDestroyed() || !target || !target->loaded) return;
    if (object->transform()->parent()) {
        Debug::LogError("MoveGameObjectToScene needs a root GameObject");
        return;
    }
    if (object->_scene == target->handle) return;
    // Must precede the change of _scene, because RemoveRoot uses that field to find the list to
    // remove the object from.
    RemoveRoot(object);
    std::vector<GameObject*> tree;
    CollectTree(object, false, tree);
    for (GameObject* g : tree) g->_scene = target->handle;
    target->roots.push_back(object);
}

void Runtime::UnloadScene(Scene scene) {
    SceneData* s = FindScene(scene.handle());
    if (!s || s->handle == _dontDestroyScene || !s->loaded) return;
    // A copy, since each DestroyImmediate takes its root out of s->roots.
    auto roots = s->roots;
    std::vector<std::shared_ptr<GameObject>> keep;
    for (auto* r : roots) keep.push_back(r->shared());
    for (auto& r : keep) DestroyImmediate(r.get());
    s->loaded = false;
    // Saved now because the erase below frees the data s points to.
    int handle = s->handle;
    std::erase_if(_scenes,
                  [&](const std::unique_ptr<SceneData>& x) { return x->handle == handle; });
    if (_activeScene == handle) {
        // Zero stands for no choice yet. The first scene still loaded takes over, or a new empty
        // one if none is left, so new objects have a scene to go to.
        _activeScene = 0;
        for (size_t i = 1; i < _scenes.size(); ++i) {
            if (_scenes[i]->loaded) {
                _activeScene = _scenes[i]->handle;
                break;
            }
        }
        if (_activeScene == 0) _activeScene = CreateScene("").handle();
    }
    // Handlers run after the scene is gone from _scenes, so the handle they get serves only to
    // identify it.
    auto handlers = _sceneUnloaded;
    for (auto& h : handlers) {
        bool present = std::any_of(_sceneUnloaded.begin(), _sceneUnloaded.end(),
                                   [&](const auto& x) { return x.id == h.id; });
        if (!present) continue;
        try {
            h.fn(Scene(handle));
        } catch (const std::exception& e) {
            Debug::LogException(e.what(), "Engine.SceneManager.sceneUnloaded");
        }
    }
}

int Runtime::AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> handler) {
    int id = _nextListenerId++;
    _sceneLoaded.push_back({id, std::move(handler)});
    return id;
}

void Runtime::RemoveSceneLoaded(int id) {
    std::erase_if(_sceneLoaded, [&](const auto& l) { return l.id == id; });
}

int Runtime::AddSceneUnloaded(std::function<void(Scene)> handler) {
    int id = _nextListenerId++;
    _sceneUnloaded.push_back({id, std::move(handler)});
    return id;
}

void Runtime::RemoveSceneUnloaded(int id) {
    std::erase_if(_sceneUnloaded, [&](const auto& l) { return l.id == id; });
}

// ---- scene loading ------------------------------------------------------------------------------

bool Runtime::RegisterScene(std::shared_ptr<SceneAsset> asset) {
    if (!asset) return false;
    std::string error;
    // Parsed only as a check, so a broken scene is refused here and not when it is loaded. The
    // result is discarded.
    if (!Template::ParseScene(asset->json(), {}, &error)) {
        Debug::LogError("Scene '" + asset->name() + "': " + error);
        return false;
    }
    // A scene registered again under the same name replaces the earlier one.
    std::erase_if(_registeredScenes, [&](const auto& s) { return s->name() == asset->name(); });
    _registeredScenes.push_back(std::move(asset));
    return true;
}

int Runtime::AddSceneProvider(
    std::function<std::shared_ptr<SceneAsset>(std::string_view)> provider) {
    int id = _nextListenerId++;
    _sceneProviders.push_back({id, std::move(provider)});
    return id;
}

void Runtime::RemoveSceneProvider(int id) {
    std::erase_if(_sceneProviders, [&](const auto& p) { return p.id == id; });
}

std::shared_ptr<SceneAsset> Runtime::FindSceneAsset(std::string_view name) {
    for (auto& s : _registeredScenes) {
        if (s->name() == name || (!s->path().empty() && s->path() == name)) return s;
    }
    // Registered scenes win over providers, and the provider added last is asked first. One that
    // throws is logged and the search goes on.
    for (auto it = _sceneProviders.rbegin(); it != _sceneProviders.rend(); ++it) {
        try {
            if (auto s = it->fn(name)) return s;
        } catch (const std::exception& e) {
            Debug::LogException(e.what(), "Engine.SceneManager.provider");
        }
    }
    return nullptr;
}

Scene Runtime::LoadSceneFromAsset(const SceneAsset& asset, LoadSceneMode mode) {
    std::string error;
    // Parsing precedes any change, so an asset that fails leaves the loaded scenes as they were.
    auto forest = Template::ParseScene(asset.json(), {}, &error);
    if (!forest) {
        Debug::LogError("Scene '" + asset.name() + "' couldn't be loaded: " + error);
        return Scene();
    }
    int previousActive = _activeScene;
    // Listed before the new scene is created, so that Single mode doesn't unload it together with
    // the old ones.
    std::vector<Scene> old = LoadedScenes();
    Scene scene = CreateScene(asset.name(), asset.path());
    // Objects made while the scene is built (and in its Awakes) belong to it.
    _activeScene = scene.handle();
    if (mode == LoadSceneMode::Single) {
        for (Scene s : old) UnloadScene(s);
    }
    bool ignored = false;
    auto holder = forest->Build(nullptr, false, ignored);
    std::vector<std::shared_ptr<GameObject>> roots;
    for (Transform* t : holder->transform()->children()) roots.push_back(t->gameObject()->shared());
    // Every root stands before any wakes, so Awake can find the others.
    for (auto& r : roots) {
        r->SetActive(false);
        r->transform()->SetParent(nullptr, false);
    }
    DestroyImmediate(holder.get());
    const auto& nodes = forest->nodes();
    std::vector<std::shared_ptr<GameObject>> wake;
    for (size_t i = 0; i < roots.size(); ++i) {
        // Relies on roots[i] matching the i-th child of node 0. Roots saved as inactive stay
        // asleep.
        if (nodes[nodes[0].children[i]].active) wake.push_back(roots[i]);
    }
    GameObject::ActivateRoots(wake);
    // An additive load gives the active role back, unless that scene was unloaded in the meantime.
    if (mode == LoadSceneMode::Additive && FindScene(previousActive)) _activeScene = previousActive;
    _levelLoadTime = _time;
    // Handlers run after the roots have been activated, so they see a scene whose active objects
    // are already awake.
    auto handlers = _sceneLoaded;
    for (auto& h : handlers) {
        bool present = std::any_of(_sceneLoaded.begin(), _sceneLoaded.end(),
                                   [&](const auto& x) { return x.id == h.id; });
        if (!present) continue;
        try {
            h.fn(scene, mode);
        } catch (const std::exception& e) {
            Debug::LogException(e.what(), "Engine.SceneManager.sceneLoaded");
        }
    }
    return scene;
}

void Runtime::QueueSceneLoad(std::shared_ptr<SceneLoadOperation> op) {
    if (op) _sceneLoads.push_back(std::move(op));
}

void Runtime::ProcessSceneLoads() {
    // One activation per frame, in request order.
    if (_sceneLoads.empty()) return;
    auto op = _sceneLoads.front();
    // Starting from 2, the first frame reports 0.5 and the second reaches 0 and goes on to
    // activation. A load held back by allowSceneActivation is tried again each frame and blocks
    // those queued behind it.
    if (--op->_framesLeft > 0) {
        op->SetProgress(0.5f);
        return;
    }
    op->SetProgress(0.9f);
    if (!op->allowSceneActivation()) return;
    // Taken out before loading, since callbacks during the load may queue further loads. The local
    // op keeps the operation alive.
    _sceneLoads.erase(_sceneLoads.begin());
    op->_scene = LoadSceneFromAsset(*op->_asset, op->_mode);
    // Comes after _scene is stored, so code that sees the operation complete can already read its
    // scene.
    op->Complete();
}

}  // namespace Engine
