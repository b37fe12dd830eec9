/*
 * Keeps the list of enabled colliders, registers the collider types and sends trigger messages.
 * OnEnable lists a collider and hooks the trigger pass into the runtime; OnDisable takes it off,
 * and the last one to leave also unhooks the pass. On each run the pass collects the touching
 * pairs, compares them with those of the previous run and sends enter, stay or exit to both
 * objects. The Overlaps here is the coarse default, which a shape may override.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeHook.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

namespace {
// Holds plain pointers, so a collider has to leave through OnDisable before it is destroyed. The
// list is never freed, which keeps it usable while other statics are being destroyed.
std::vector<Collider*>& Registry() {
    static auto* list = new std::vector<Collider*>();
    return *list;
}

// The collider types by name; this file is linked whenever a collider exists.
const bool kRegistered = [] {
    auto& r = TypeRegistry::Get();
    r.Register<Collider, Behaviour>("Engine.Collider").Field("isTrigger", &Collider::isTrigger);
    r.Register<BoxCollider, Collider>("Engine.BoxCollider")
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    r.Register<SphereCollider, Collider>("Engine.SphereCollider")
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    r.Register<CapsuleCollider, Collider>("Engine.CapsuleCollider")
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    return true;
}();
// Who touches which trigger, from one fixed step to the next. The pass is hooked into the
// runtime while any collider is enabled.
struct TriggerPass {
    // Weak references, because a contact is kept until the next step and either collider may be
    // gone by then.
    struct Contact {
        WeakRef<Collider> a, b;
    };
    using Key = std::pair<int64_t, int64_t>;

    RuntimeHook hook;
    // The pairs found by the latest run, keyed by instance ids with the smaller first, so a pair
    // has the same key whichever side found it.
    std::map<Key, Contact> contacts;

    static void Send(const WeakRef<Collider>& to, const char* message,
                     const WeakRef<Collider>& other) {
        // A message needs both ends, so once one no longer resolves, the other gets no exit for
        // it.
        Collider* c = to.get();
        Collider* o = other.get();
        if (!c || !o || !c->gameObject()) return;
        // Logging a std::exception here lets the remaining pairs still receive their messages.
        try {
            c->gameObject()->SendMessage(message, Value(o->shared_from_this()));
        } catch (const std::exception& e) {
            Debug::LogException(e.what(), message);
        }
    }

    void Run() {
        std::vector<WeakRef<Collider>> all(Registry().begin(), Registry().end());
        std::map<Key, Contact> now;
        for (size_t i = 0; i < all.size(); ++i) {
            Collider* a = all[i].get();
            // Only a trigger can start a pair, so two solid colliders are not tested against each
            // other.
            if (!a || !a->isTrigger || !a->isActiveAndEnabled()) continue;
            for (size_t j = 0; j < all.size(); ++j) {
                Collider* b = all[j].get();
                if (!b || i == j || b->gameObject() == a->gameObject()) continue;
                // Two triggers meet once.
                if (b->isTrigger && j < i) continue;
                if (!b->isActiveAndEnabled() || !a->Overlaps(*b)) continue;
                // std::minmax returns a pair of references; Key copies the ids to values in the
                // same statement.
                Key key = std::minmax(a->GetInstanceID(), b->GetInstanceID());
                now.emplace(key, Contact{all[i], all[j]});
            }
        }
        // Store the new contacts before sending anything. The loops below walk the local maps, so
        // a handler that disables the last collider and clears contacts does not disturb them.
        auto before = std::exchange(contacts, now);
        // Handlers may destroy or move anything: every send checks both ends again.
        for (auto& [key, c] : now) {
            // With 1-2 touching before and 1-2 and 1-3 touching now, 1-2 stays and 1-3 enters.
            // Pairs found only in before get their exit in the second loop.
            const char* message = before.count(key) ? "OnTriggerStay" : "OnTriggerEnter";
            Send(c.a, message, c.b);
            Send(c.b, message, c.a);
        }
        for (auto& [key, c] : before) {
            if (now.count(key)) continue;
            Send(c.a, "OnTriggerExit", c.b);
            Send(c.b, "OnTriggerExit", c.a);
        }
    }
};

TriggerPass& Pass() {
    static auto* pass = new TriggerPass();
    return *pass;
}

}  // namespace

const std::vector<Collider*>& Collider::activeColliders() {
    return Registry();
}

bool Collider::Overlaps(const Collider& other) const {
    // Compares axis-aligned boxes only, so shapes that do not touch still overlap here when their
    // boxes do.
    return bounds().Intersects(other.bounds());
}

void Collider::OnEnable() {
    Registry().push_back(this);
    Pass().hook.Hook(FramePhase::AfterFixedUpdate, [] { Pass().Run(); });
}

void Collider::OnDisable() {
    std::erase(Registry(), this);
    TriggerPass& pass = Pass();
    // While others remain, the next run sees the disabled collider's pairs missing and sends their
    // exits. When the list is empty, the contacts are dropped without exit messages.
    if (!Registry().empty()) return;
    pass.hook.Unhook();
    pass.contacts.clear();
}

void Collider::Fill(RaycastHit& hit, const Vector3& point, const Vector3& normal,
                    float distance) const {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    // The query is const, but the hit hands out a mutable collider, hence the cast.
    hit.collider = WeakRef<Collider>(const_cast<Collider*>(this));
}

Transform* RaycastHit::transform() const {
    // Null if the collider no longer exists or the hit was never filled.
    Collider* c = collider.get();
    return c ? c->transform() : nullptr;
}

}  // namespace Engine
