// The Lua face of the input and rendering helpers: collider buttons (also through
// Util.SetColliderButtonDelegate) and the quality switch of models.
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/PointerEventData.h"
#include "view/ColliderButton.h"
#include "view/CombineMesh.h"
#include "view/InputManager.h"
#include "view/MeshBatchManager.h"
#include "view/ObjectQuality.h"
#include "view/SelectObject.h"

namespace {

using Kiv::ColliderButton;
using Kiv::Util;

// Lua functions become callbacks that spread the object array into arguments.
Util::VoidDelegateXArgs Spread(Engine::LuaFunction fn) {
    if (!fn.IsValid()) return nullptr;
    return Engine::LuaSpreadArgs(std::move(fn));
}

template <Util::VoidDelegateXArgs ColliderButton::*Field>
auto CallbackProperty() {
    return std::make_pair([](const ColliderButton& b) { return b.*Field; },
                          [](ColliderButton& b, Engine::LuaFunction fn) { b.*Field = Spread(fn); });
}

}  // namespace

KIV_LUA_BINDINGS(view) {
    using Engine::LuaClass;
    using Engine::PointerEventData;
    auto click = CallbackProperty<&ColliderButton::onClick>();
    auto down = CallbackProperty<&ColliderButton::onPointerDown>();
    auto up = CallbackProperty<&ColliderButton::onPointerUp>();
    LuaClass<ColliderButton>(lua, "Kiv.ColliderButton")
        .Base<Engine::Behaviour>()
        .Property("onClick", click.first, click.second)
        .Property("onPointerDown", down.first, down.second)
        .Property("onPointerUp", up.first, up.second)
        .Property("isPointerInternally", &ColliderButton::isPointerInternally)
        .Method("IsRaycastLocationValid", &ColliderButton::IsRaycastLocationValid)
        .Method("OnPointerEnter",
                [](ColliderButton& b, PointerEventData e) { b.OnPointerEnter(e); })
        .Method("OnPointerExit", [](ColliderButton& b, PointerEventData e) { b.OnPointerExit(e); })
        .Method("OnPointerDown", [](ColliderButton& b, PointerEventData e) { b.OnPointerDown(e); })
        .Method("OnPointerUp", [](ColliderButton& b, PointerEventData e) { b.OnPointerUp(e); })
        .Method("OnPointerClick",
                [](ColliderButton& b, PointerEventData e) { b.OnPointerClick(e); });

    LuaClass<Util>(lua, "Util")
        .StaticMethod("SetColliderButtonDelegate",
                      [](Engine::GameObject* go, Engine::LuaFunction fn, int type) {
                          ColliderButton::SetColliderButtonDelegate(go, Spread(fn), type);
                      });

    LuaClass<Kiv::ObjectQuality>(lua, "Kiv.ObjectQuality")
        .Base<Engine::Behaviour>()
        .Property("_isHight", &Kiv::ObjectQuality::_isHight)
        .Method("SetQuality", &Kiv::ObjectQuality::SetQuality);

    // No members (Lua only holds them as ioo.inputManager and ioo.batchManager), but their handles
    // carry their class, and the programs link the types the start-up adds by name.
    LuaClass<Kiv::InputManager>(lua, "Kiv.InputManager").Base<Engine::Behaviour>();
    LuaClass<Kiv::MeshBatchManager>(lua, "Kiv.MeshBatchManager").Base<Engine::Behaviour>();

    LuaClass<Kiv::SelectObject>(lua, "Kiv.SelectObject")
        .Base<Engine::Behaviour>()
        .Property("colorSpeed", &Kiv::SelectObject::colorSpeed);

    using Kiv::CombineMesh;
    using GoPtr = std::shared_ptr<Engine::GameObject>;
    LuaClass<CombineMesh>(lua, "Kiv.CombineMesh")
        .StaticMethod("Create", &CombineMesh::Create)
        .StaticMethod("Destroy", [](const GoPtr& go) { CombineMesh::Destroy(go); })
        .StaticMethod("GetBodyMaterials", &CombineMesh::GetBodyMaterials)
        .StaticMethod("GetBodyMaterial", &CombineMesh::GetBodyMaterial)
        .StaticMethod("ChangeIndexMaterial",
                      [](Engine::GameObject* go, int i, const std::string& path) {
                          return CombineMesh::ChangeIndexMaterial(go, i, path);
                      })
        .StaticMethod("ChangeIndexMaterial",
                      [](Engine::GameObject* go, int i, std::shared_ptr<Engine::Material> m) {
                          return CombineMesh::ChangeIndexMaterial(go, i, std::move(m));
                      })
        .StaticMethod("ChangeCombineMeshMaterialProperty",
                      &CombineMesh::ChangeCombineMeshMaterialProperty)
        .StaticMethod("ResetRecircleCount", &CombineMesh::ResetRecircleCount);
}
