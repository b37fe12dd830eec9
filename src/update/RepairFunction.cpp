/*
 * Connects a button to a trigger sink that is filled in from elsewhere. Awake publishes the
 * component as the current instance, Start sets the label and adds the click listener, and
 * OnDestroy removes it. A click and a direct call both end in ClickRepair, which only logs a
 * warning while the sink is empty.
 */
#include "update/RepairFunction.h"

#include <mutex>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

namespace {
Engine::WeakRef<RepairFunction> g_instance;
const bool g_registered = (RepairFunction::RegisterType(), true);
}  // namespace

void RepairFunction::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<RepairFunction, Engine::Behaviour>("Kiv.RepairFunction")
            .Message("ClickRepair", &RepairFunction::ClickRepair);
    });
}

// The function-local static is built on first use, so the sink can be set at any point of
// start-up.
RepairFunction::TriggerSink& RepairFunction::raiseTrigger() {
    static TriggerSink sink;
    return sink;
}

RepairFunction* RepairFunction::Instance() {
    return g_instance.get();
}

void RepairFunction::Awake() {
    (void)g_registered;
    g_instance = Engine::WeakRef<RepairFunction>(
        std::static_pointer_cast<RepairFunction>(shared_from_this()));
}

void RepairFunction::Start() {
    if (auto* label = transform()->Find(kLabelName)) {
        if (auto text = label->GetComponent<Engine::Text>())
            text->set_text(Util::TEXTWithoutLua("自动修复"));
    }
    auto button = GetComponent<Engine::Button>();
    if (!button) {
        Debugger::LogError("RepairFunction: {0} has no button", gameObject()->name());
        return;
    }
    // The listener holds a weak reference, so it neither keeps the component alive nor calls into
    // it after destruction.
    Engine::WeakRef<RepairFunction> self(
        std::static_pointer_cast<RepairFunction>(shared_from_this()));
    _listener = button->onClick.AddListener([self] {
        if (auto* r = self.get()) r->ClickRepair();
    });
}

void RepairFunction::OnDestroy() {
    if (auto button = GetComponent<Engine::Button>()) button->onClick.RemoveListener(_listener);
}

void RepairFunction::ClickRepair() {
    if (!raiseTrigger()) {
        Debugger::LogWarning("RepairFunction.ClickRepair: no start-up machine");
        return;
    }
    raiseTrigger()(kTrigger);
}

}  // namespace Kiv
