// The Lua face of the colliders, ray casts and navigation build sources.
#include <optional>
#include <tuple>

#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NavMeshBuildSource.h"
#include "engine/physics/NavMeshObstacle.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

// Registers the collider, navigation and ray cast types with Lua, so that scripts can read and set
// their fields and run queries. Fields are bound through member pointers, while lambdas adapt the
// C++ calls that use out-parameters, default arguments or weak references. The out-parameter hit
// of a ray cast becomes a second return value, and omitted distances and masks fall back to the
// same defaults that Physics declares.
KIV_LUA_BINDINGS(engine_physics_colliders) {
    using namespace Engine;
    using MaybeFloat = std::optional<float>;
    using MaybeInt = std::optional<int>;

    LuaClass<Bounds>(lua, "Engine.Bounds")
        .Constructor<Vector3, Vector3>()
        .Property("center", &Bounds::center)
        .Property("extents", &Bounds::extents)
        .Property("size", &Bounds::size)
        .Property("min", &Bounds::min)
        .Property("max", &Bounds::max);
    // The collider is held weakly, so its getter unwraps the reference on each read and a script
    // gets null once the collider was destroyed. The other values were stored when the ray hit and
    // stay readable after that.
    LuaClass<RaycastHit>(lua, "Engine.RaycastHit")
        .Property("point", &RaycastHit::point)
        .Property("normal", &RaycastHit::normal)
        .Property("distance", &RaycastHit::distance)
        .Property("collider", [](const RaycastHit& h) { return h.collider.get(); })
        .Property("transform", &RaycastHit::transform);
    // Collider is abstract, so no constructor is bound. The concrete shapes below name it as their
    // base and add only their own dimensions.
    LuaClass<Collider>(lua, "Engine.Collider")
        .Base<Behaviour>()
        .Property("isTrigger", &Collider::isTrigger)
        .Property("bounds", &Collider::bounds)
        .Method("Raycast", [](const Collider& c, const Ray& ray, float maxDistance) {
            // Lua has no out-parameters, so the hit is filled in a local and returned by value
            // beside the flag.
            RaycastHit hit;
            Ray r(ray.origin, ray.direction);
            bool ok = c.Raycast(r, hit, maxDistance);
            // On a miss the second value is still a RaycastHit, not nil as with Physics.Raycast
            // below, so scripts must test the flag first.
            return std::tuple<bool, RaycastHit>(ok, hit);
        });
    LuaClass<BoxCollider>(lua, "Engine.BoxCollider")
        .Base<Collider>()
        .Property("center", &BoxCollider::center)
        .Property("size", &BoxCollider::size);
    LuaClass<SphereCollider>(lua, "Engine.SphereCollider")
        .Base<Collider>()
        .Property("center", &SphereCollider::center)
        .Property("radius", &SphereCollider::radius);
    LuaClass<CapsuleCollider>(lua, "Engine.CapsuleCollider")
        .Base<Collider>()
        .Property("center", &CapsuleCollider::center)
        .Property("radius", &CapsuleCollider::radius)
        .Property("height", &CapsuleCollider::height)
        .Property("direction", &CapsuleCollider::direction);
    // The Lua names map to the C++ enumerators, so a renamed key here breaks scripts while a
    // renamed enumerator does not.
    LuaEnum<NavMeshObstacleShape>(
        lua, "Engine.NavMeshObstacleShape",
        {{"Capsule", NavMeshObstacleShape::Capsule}, {"Box", NavMeshObstacleShape::Box}});
    // Of the stationary settings, carvingMoveThreshold has no property here.
    // NavMeshObstacle::Covers reads shape, center and size, and NavMesh::IsWalkable reads carving,
    // so a change to these counts from the next walkability test.
    LuaClass<NavMeshObstacle>(lua, "Engine.NavMeshObstacle")
        .Base<Behaviour>()
        .Property("shape", &NavMeshObstacle::shape)
        .Property("center", &NavMeshObstacle::center)
        .Property("size", &NavMeshObstacle::size)
        .Property("carving", &NavMeshObstacle::carving)
        .Property("carveOnlyStationary", &NavMeshObstacle::carveOnlyStationary)
        .Property("carvingTimeToStationary", &NavMeshObstacle::carvingTimeToStationary);

    LuaEnum<NavMeshBuildSourceShape>(lua, "Engine.NavMeshBuildSourceShape",
                                     {{"Mesh", NavMeshBuildSourceShape::Mesh},
                                      {"Box", NavMeshBuildSourceShape::Box},
                                      {"Sphere", NavMeshBuildSourceShape::Sphere},
                                      {"Capsule", NavMeshBuildSourceShape::Capsule}});
    // The constructor takes no arguments, so a script starts from the struct's defaults (a Mesh
    // shape in area 0) and then sets the fields it needs.
    LuaClass<NavMeshBuildSource>(lua, "Engine.NavMeshBuildSource")
        .Constructor<>()
        .Property("shape", &NavMeshBuildSource::shape)
        .Property("size", &NavMeshBuildSource::size)
        .Property("sourceObject", &NavMeshBuildSource::sourceObject)
        .Property("transform", &NavMeshBuildSource::transform)
        .Property("area", &NavMeshBuildSource::area);

    // Raycast answers two values: whether something was hit, and the hit (nil when not).
    auto answer = [](bool ok, const RaycastHit& hit) {
        // The flag decides whether the optional is filled, because a missed cast leaves a default
        // hit at distance 0 that would look like a real one. The tuple holds its own copy, so it
        // outlives the caller's local.
        return std::tuple<bool, std::optional<RaycastHit>>(
            ok, ok ? std::optional<RaycastHit>(hit) : std::nullopt);
    };
    // No binding takes a trigger mode, so casts from Lua run with UseGlobal and follow
    // queriesHitTriggers. That flag is bound by address as a static field, whereas the layer masks
    // are constants.
    LuaClass<Physics>(lua, "Engine.Physics")
        .Constant("DefaultRaycastLayers", Physics::DefaultRaycastLayers)
        .Constant("AllLayers", Physics::AllLayers)
        .Constant("IgnoreRaycastLayer", Physics::kIgnoreRaycastLayer)
        .StaticField("queriesHitTriggers", &Physics::queriesHitTriggers)
        .StaticMethod("Raycast",
                      [answer](const Ray& ray, MaybeFloat dist, MaybeInt mask) {
                          RaycastHit hit;
                          // A missing distance means no limit. A missing mask means ~(1 << 2) =
                          // -5, which has each bit set except that of layer 2.
                          bool ok = Physics::Raycast(ray, hit, dist.value_or(Physics::kInfinity),
                                                     mask.value_or(Physics::DefaultRaycastLayers));
                          return answer(ok, hit);
                      })
        .StaticMethod(
            "Raycast",
            [answer](const Vector3& origin, const Vector3& dir, MaybeFloat dist, MaybeInt mask) {
                RaycastHit hit;
                // The direction may have any finite length above zero, since Physics::Raycast
                // normalises it. A zero direction gives false and nil.
                bool ok = Physics::Raycast(origin, dir, hit, dist.value_or(Physics::kInfinity),
                                           mask.value_or(Physics::DefaultRaycastLayers));
                return answer(ok, hit);
            })
        .StaticMethod("RaycastAll", [](const Ray& ray, MaybeFloat dist, MaybeInt mask) {
            // A cast that hits nothing gives an empty list, not nil, and there is no flag beside
            // it.
            return Physics::RaycastAll(ray, dist.value_or(Physics::kInfinity),
                                       mask.value_or(Physics::DefaultRaycastLayers));
        });
}
