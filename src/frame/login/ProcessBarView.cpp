/*
 * Drives the progress bar that the update and repair screens write to. Awake makes the bar the
 * current instance and hides the two tip groups, which callers then show as needed. The setters
 * pass values straight to the template's parts through NeedField, so a part left unset throws with
 * its name instead of being ignored. CreateDefault builds an equivalent bar in code and wakes it
 * once its fields are filled.
 */
#include "frame/login/ProcessBarView.h"

#include <mutex>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/login/TemplateField.h"

namespace Kiv {

namespace {

// A weak reference: it does not keep a bar alive, and it yields null once the bar is destroyed.
Engine::WeakRef<ProcessBarView> g_instance;
const bool g_registered = (ProcessBarView::RegisterType(), true);

}  // namespace

void ProcessBarView::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<ProcessBarView, Engine::Behaviour>("Kiv.ProcessBarView")
            .Field("Bar", &ProcessBarView::Bar)
            .Field("Nego_TipsValue", &ProcessBarView::Nego_TipsValue)
            .Field("NeedTo", &ProcessBarView::NeedTo)
            .Field("Total", &ProcessBarView::Total)
            .Field("Nego_TipsRatio", &ProcessBarView::Nego_TipsRatio)
            .Field("Ratio", &ProcessBarView::Ratio)
            .Field("Tips", &ProcessBarView::Tips)
            .Field("Win64Tips", &ProcessBarView::Win64Tips);
    });
}

ProcessBarView* ProcessBarView::Instance() {
    return g_instance.get();
}

void ProcessBarView::Awake() {
    (void)g_registered;
    // A newer bar replaces the older one here. The instance is set before the groups are hidden,
    // and hiding them throws if either group is missing from the template.
    g_instance = Engine::WeakRef<ProcessBarView>(
        std::static_pointer_cast<ProcessBarView>(shared_from_this()));
    IsShowTipsValue(false);
    IsShowTipsRatio(false);
}

void ProcessBarView::IsShow(bool show) {
    // Switches the whole object. A hidden bar is still the instance, so callers can update it and
    // show it again.
    gameObject()->SetActive(show);
}

void ProcessBarView::SetProcess(float value) {
    // The value is passed on without clamping here; 0.25 asks for a quarter of the bar.
    NeedField(Bar, "ProcessBarView", "Bar")->set_fillAmount(value);
}

void ProcessBarView::IsShowTipsValue(bool show) {
    // Switches the group that holds the NeedTo and Total texts, so both appear or vanish together
    // and keep their wording while hidden.
    NeedField(Nego_TipsValue, "ProcessBarView", "Nego_TipsValue")->SetActive(show);
}

void ProcessBarView::IsShowTipsRatio(bool show) {
    // The same for the group around the Ratio text; the two groups are switched independently.
    NeedField(Nego_TipsRatio, "ProcessBarView", "Nego_TipsRatio")->SetActive(show);
}

void ProcessBarView::SetNeetTo(const std::string& text) {
    NeedField(NeedTo, "ProcessBarView", "NeedTo")->set_text(text);
}

void ProcessBarView::SetTotal(const std::string& text) {
    NeedField(Total, "ProcessBarView", "Total")->set_text(text);
}

void ProcessBarView::SetRatio(const std::string& text) {
    NeedField(Ratio, "ProcessBarView", "Ratio")->set_text(text);
}

void ProcessBarView::SetTips(const std::string& text) {
    NeedField(Tips, "ProcessBarView", "Tips")->set_text(text);
}

void ProcessBarView::SetWin64Tips(const std::string& text) {
    auto t = NeedField(Win64Tips, "ProcessBarView", "Win64Tips");
    t->set_text(text);
    // Visibility follows the text: an empty string hides the object, and a later non-empty one
    // brings it back.
    t->gameObject()->SetActive(!text.empty());
}

std::shared_ptr<Engine::GameObject> ProcessBarView::CreateDefault() {
    RegisterType();
    auto root = Engine::RectTransform::CreateGameObject("CelProcessBar");
    auto add = [](const std::string& name, Engine::GameObject* parent) {
        return Engine::RectTransform::CreateGameObject(name, parent->transform());
    };
    auto text = [&](const char* name, Engine::GameObject* parent) {
        return Engine::WeakRef<Engine::Text>(add(name, parent)->AddComponent<Engine::Text>());
    };
    // Fields are set before the component wakes, as a template sets them.
    root->SetActive(false);
    auto view = root->AddComponent<ProcessBarView>();
    auto bar = add("ImgC_Bar", root.get())->AddComponent<Engine::Image>();
    // The image is set to a horizontal fill, so the amount given to SetProcess shows as the length
    // of the bar. It starts empty at 0.
    bar->type = Engine::Image::Type::Filled;
    bar->fillMethod = Engine::Image::FillMethod::Horizontal;
    bar->set_fillAmount(0);
    view->Bar = Engine::WeakRef<Engine::Image>(bar);
    auto values = add("Nego_TipsValue", root.get());
    view->Nego_TipsValue = Engine::WeakRef<Engine::GameObject>(values);
    // NeedTo and Total are children of the values group, which is why IsShowTipsValue can hide
    // them with one call. Ratio sits in its own group in the same way, while Tips and Win64Tips
    // hang directly on the root.
    view->NeedTo = text("TxtC_NeedTo", values.get());
    view->Total = text("TxtC_Total", values.get());
    auto ratio = add("Nego_TipsRatio", root.get());
    view->Nego_TipsRatio = Engine::WeakRef<Engine::GameObject>(ratio);
    view->Ratio = text("TxtC_Ratio", ratio.get());
    view->Tips = text("TxtC_Tips", root.get());
    view->Win64Tips = text("TxtC_Win64Tips", root.get());
    // Activation comes last: Awake reads both group fields and would throw if they were still
    // unset.
    root->SetActive(true);
    return root;
}

}  // namespace Kiv
