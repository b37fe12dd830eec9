/*
 * Switches groups of objects on and off by layer type and converts a group to and from an
 * Engine::Value. Play and Hide look up the first container of a type and pass it to SetActive,
 * which handles its first ChildCount objects; Show and Mutual are built from these two. Only Play
 * fires the state callback, after the objects are switched on. On Awake with IsAutoPlay, the
 * containers are hidden before the chosen one is played.
 */
#include "ui/UIActiveInLayer.h"

#include <mutex>
#include <stdexcept>

#include "engine/core/TypeRegistry.h"

Engine::Value Engine::ValueTraits<Kiv::UILayerContainerGo>::To(const Kiv::UILayerContainerGo& c) {
    Value::Array objects;
    for (const auto& e : c.ChildList) objects.push_back(ValueTraits<WeakRef<GameObject>>::To(e.go));
    // ChildCount is written as it stands, not taken from the list, so a difference between the two
    // survives the conversion.
    return Value::Array{Value(int64_t(c.Type)), Value(int64_t(c.ChildCount)), Value(objects)};
}

bool Engine::ValueTraits<Kiv::UILayerContainerGo>::From(const Value& v,
                                                        Kiv::UILayerContainerGo& out) {
    const auto* a = v.AsArray();
    if (!a || a->size() < 2 || a->size() > 3) return false;
    // Filled apart from out, so a failed conversion leaves the caller's container unchanged.
    Kiv::UILayerContainerGo c;
    int64_t type = 0, count = 0;
    if (!(*a)[0].TryInt(type) || !(*a)[1].TryInt(count)) return false;
    c.Type = Kiv::UILayerContainerType(type);
    c.ChildCount = int32_t(count);
    // The object list is optional; without it the container has a count and no objects.
    if (a->size() == 3) {
        std::vector<WeakRef<GameObject>> objects;
        if (!ValueTraits<std::vector<WeakRef<GameObject>>>::From((*a)[2], objects)) return false;
        for (auto& o : objects) c.ChildList.push_back(Kiv::GoEntry(o.get()));
    }
    out = std::move(c);
    return true;
}

namespace Kiv {

namespace {
const bool g_registered = (UIActiveInLayer::RegisterType(), true);
}  // namespace

void UIActiveInLayer::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using A = UIActiveInLayer;
        Engine::TypeRegistry::Get()
            .Register<A, Engine::Behaviour>("Kiv.UIActiveInLayer")
            .Field("IsAutoPlay", &A::IsAutoPlay)
            .Field("AutoPlayType", &A::AutoPlayType)
            .Field("LayerCount", &A::LayerCount)
            .Field("LayerContainerList", &A::LayerContainerList);
    });
}

void UIActiveInLayer::Awake() {
    (void)g_registered;
    if (!IsAutoPlay) return;
    HideAll();
    Play(AutoPlayType);
}

void UIActiveInLayer::OnDestroy() {
    CallbackMap.clear();
    LayerContainerList.clear();
}

UILayerContainerGo* UIActiveInLayer::Find(UILayerContainerType type) {
    // None finds nothing, even if a container carries that type.
    if (type == UILayerContainerType::None) return nullptr;
    for (auto& c : LayerContainerList)
        if (c.Type == type) return &c;
    return nullptr;
}

void UIActiveInLayer::SetActive(UILayerContainerGo& container, bool active) {
    // The template's count decides; a count past the list is the template's fault and is
    // reported before anything changes.
    const size_t count = container.ChildCount > 0 ? size_t(container.ChildCount) : 0;
    // A count of 2 over 3 objects switches the first two; 4 over 3 throws. Zero or less switches
    // none.
    if (count > container.ChildList.size())
        throw std::out_of_range("UIActiveInLayer: ChildCount " + std::to_string(count) +
                                " beyond " + std::to_string(container.ChildList.size()) +
                                " objects");
    for (size_t i = 0; i < count; ++i)
        if (auto* go = container.ChildList[i].go.get()) go->SetActive(active);
}

void UIActiveInLayer::Play(UILayerContainerType type) {
    UILayerContainerGo* c = Find(type);
    if (!c) return;
    SetActive(*c, true);
    FireStateCallback(CallbackMap, type, gameObject());
}

void UIActiveInLayer::Hide(UILayerContainerType type) {
    if (UILayerContainerGo* c = Find(type)) SetActive(*c, false);
}

void UIActiveInLayer::HideAll() {
    // A container that throws ends the loop, with the ones before it already hidden.
    for (auto& c : LayerContainerList) SetActive(c, false);
}

void UIActiveInLayer::Show(UILayerContainerType type, bool isShow) {
    if (isShow)
        Play(type);
    else
        Hide(type);
}

void UIActiveInLayer::Mutual(UILayerContainerType playType, UILayerContainerType hideType,
                             bool isShowFirstType) {
    if (isShowFirstType) {
        // Hiding comes last, so an object that sits in both layers ends up hidden.
        Play(playType);
        Hide(hideType);
    } else {
        Play(hideType);
        Hide(playType);
    }
}

void UIActiveInLayer::SetStateCallback(UILayerContainerType type, Util::VoidDelegate callback) {
    AddStateCallback(CallbackMap, type, std::move(callback), "UIActiveInLayer");
}

}  // namespace Kiv
