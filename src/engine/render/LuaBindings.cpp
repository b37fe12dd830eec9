// The Lua face of the cameras.
#include "engine/lua/LuaClass.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

// Each LuaClass chain names a type for Lua, then chains what scripts may touch. A property given
// one member function or one lambda has no setter here, such as pixelRect or vertexCount; aspect,
// rect and sharedMaterial pass a getter and setter pair.
KIV_LUA_BINDINGS(engine_render) {
    using namespace Engine;
    LuaClass<Ray>(lua, "Engine.Ray")
        .Constructor<Vector3, Vector3>()
        .Property("origin", &Ray::origin)
        .Property("direction", &Ray::direction)
        .Method("GetPoint", &Ray::GetPoint);
    // main and allCameras belong to the class and are asked for through lambdas, so a script gets
    // the cameras as they are at that moment.
    LuaClass<Camera>(lua, "Engine.Camera")
        .Base<Behaviour>()
        .StaticProperty("main", [] { return Camera::main(); })
        .StaticProperty("allCameras", [] { return Camera::allCameras(); })
        .Property("fieldOfView", &Camera::fieldOfView)
        .Property("nearClipPlane", &Camera::nearClipPlane)
        .Property("farClipPlane", &Camera::farClipPlane)
        .Property("orthographic", &Camera::orthographic)
        .Property("orthographicSize", &Camera::orthographicSize)
        .Property("depth", &Camera::depth)
        .Property("cullingMask", &Camera::cullingMask)
        .Property("backgroundColor", &Camera::backgroundColor)
        .Property("aspect", &Camera::aspect, &Camera::set_aspect)
        .Property("rect", &Camera::rect, &Camera::set_rect)
        .Property("pixelRect", &Camera::pixelRect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Method("ResetAspect", &Camera::ResetAspect)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint)
        .Method("ScreenPointToRay", &Camera::ScreenPointToRay)
        .Method("ScreenPointToRay",
                [](const Camera& c, const Vector2& p) {
                    // A second ScreenPointToRay for scripts that hold a 2D point: the missing z is
                    // filled with 0, so (320, 240) is passed on as (320, 240, 0).
                    return c.ScreenPointToRay({p.x, p.y, 0});
                })
        .Method("ViewportPointToRay", &Camera::ViewportPointToRay);

    // Scripts get two counts, not the vertex or index arrays: a quad with 4 vertices and one
    // triangle list reads as vertexCount 4, subMeshCount 1.
    LuaClass<Mesh>(lua, "Engine.Mesh")
        .Property("subMeshCount", &Mesh::subMeshCount)
        .Property("vertexCount", [](const Mesh& m) { return static_cast<int>(m.vertices.size()); });
    // Reading materials or material has a side effect: the renderer swaps its shared materials for
    // its own copies, which is why those lambdas take a non-const Renderer. A script that only
    // wants to look should read sharedMaterial.
    LuaClass<Renderer>(lua, "Engine.Renderer")
        .Base<Behaviour>()
        .Property("sharedMaterials", &Renderer::sharedMaterials)
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial)
        .Property("materials", [](Renderer& r) { return r.materials(); })
        .Property("material", [](Renderer& r) { return r.material(); })
        .Property("sortingOrder", &Renderer::sortingOrder);
    LuaClass<SkinnedMeshRenderer>(lua, "Engine.SkinnedMeshRenderer")
        .Base<Renderer>()
        .Property("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    LuaClass<SpriteRenderer>(lua, "Engine.SpriteRenderer")
        .Base<Renderer>()
        .Property("sprite", &SpriteRenderer::sprite);
    // The base is Component, not Renderer: a mesh filter has no materials or sorting order.
    LuaClass<MeshFilter>(lua, "Engine.MeshFilter")
        .Base<Component>()
        .Property("sharedMesh", &MeshFilter::sharedMesh);
}
