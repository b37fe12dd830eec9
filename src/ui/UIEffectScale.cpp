/*
 * Rescales an effect from a source found above it. Awake records the local scales of the whole
 * subtree, Start looks up the UIEffectScaleParent and calls UpdateScale, and Apply combines the
 * two for each transform. Awake must run before the first UpdateScale, or already scaled values
 * would be taken as the originals.
 */
#include "ui/UIEffectScale.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UIEffectCreator.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (UIEffectScale::RegisterType(), true);
}  // namespace

void UIEffectScale::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIEffectScale, Engine::Behaviour>("Kiv.UIEffectScale")
            .Field("childHasScale", &UIEffectScale::childHasScale)
            .Field("findOnlyParent", &UIEffectScale::findOnlyParent)
            .Field("_valueType", &UIEffectScale::_valueType);
    });
}

void UIEffectScale::Awake() {
    (void)g_registered;
    _childScale.clear();
    for (auto& t : gameObject()->GetComponentsInChildren<Engine::Transform>(true))
        _childScale.emplace(t->GetInstanceID(), t->localScale());
}

void UIEffectScale::Start() {
    Engine::Transform* parent = transform()->parent();
    const std::string& name = gameObject()->name();
    if (!parent) {
        Debugger::LogInfo("Parent None UIEffectScaleParent None Parent? ? {0} - {1}", name,
                          EffectRootName(*this));
        return;
    }
    // With findOnlyParent set, only the immediate parent object is asked; otherwise the search
    // starts there and continues upwards. It begins at the parent, so a source on this same object
    // is not used.
    std::shared_ptr<UIEffectScaleParent> source =
        findOnlyParent ? parent->gameObject()->GetComponent<UIEffectScaleParent>()
                       : parent->gameObject()->GetComponentInParent<UIEffectScaleParent>(true);
    if (!source) {
        Debugger::LogInfo("Parent None UIEffectScaleParent? {0} - {1}", name,
                          EffectRootName(*this));
        return;
    }
    _parent = Engine::WeakRef<UIEffectScaleParent>(source);
    UpdateScale();
}

void UIEffectScale::Apply(Engine::Transform& t, const Engine::Vector3& s) const {
    auto it = _childScale.find(t.GetInstanceID());
    // Value mode assigns the source scale as it is, and so does a transform missing from the map,
    // such as a child added after Awake. Otherwise the recorded scale is multiplied: 2 with a
    // source of 1.5 gives 3, and calling again still gives 3 because the map is not changed.
    if (_valueType == ValueType::Value || it == _childScale.end())
        t.set_localScale(s);
    else
        t.set_localScale({s.x * it->second.x, s.y * it->second.y, s.z * it->second.z});
}

void UIEffectScale::UpdateScale() {
    UIEffectScaleParent* source = _parent.get();
    // Before Start has found a source, or after the source is destroyed, the current scales are
    // left alone.
    if (!source) return;
    const Engine::Vector3 s = source->Scale();
    Apply(*transform(), s);
    if (!childHasScale) return;
    for (auto& t : gameObject()->GetComponentsInChildren<Engine::Transform>(true))
        if (t.get() != transform()) Apply(*t, s);
}

}  // namespace Kiv
