/*
 * Runs the quit confirmation dialog and can build it without a template. Start connects the
 * buttons: cancel and close go through the game manager to hide the panel, confirm ends the
 * application. It then translates the texts already on the panel, using the current wording as the
 * key. CreateDefault makes the same object tree in code, with Chinese texts that Start can
 * translate later.
 */
#include "frame/login/PnlQuitGameCs.h"

#include <mutex>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/GameManager.h"
#include "frame/ioo.h"
#include "frame/login/TemplateField.h"
#include "frame/startup/I18nTool.h"
#include "ui/UIButton.h"
#include "util/Util.h"

namespace Kiv {

namespace {

const bool g_registered = (PnlQuitGameCs::RegisterType(), true);

void HidePanel() {
    // Hiding goes through the manager rather than this object; without a manager the click has no
    // effect.
    if (auto gm = ioo::gameManager()) gm->ShowEscapePannel(false);
}

}  // namespace

void PnlQuitGameCs::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        UIButton::RegisterType();
        Engine::TypeRegistry::Get()
            .Register<PnlQuitGameCs, Engine::Behaviour>("Kiv.PnlQuitGameCs")
            .Field("btnCancel", &PnlQuitGameCs::btnCancel)
            .Field("btnSure", &PnlQuitGameCs::btnSure)
            .Field("btnClose", &PnlQuitGameCs::btnClose)
            .Field("title", &PnlQuitGameCs::title)
            .Field("content", &PnlQuitGameCs::content)
            .Field("sure", &PnlQuitGameCs::sure)
            .Field("cancel", &PnlQuitGameCs::cancel);
    });
}

void PnlQuitGameCs::Start() {
    (void)g_registered;
    // Both buttons get the same handler. The address comparison only picks the field name for the
    // error thrown when a button is not set.
    for (auto* field : {&btnCancel, &btnClose}) {
        auto button =
            NeedField(*field, "PnlQuitGameCs", field == &btnCancel ? "btnCancel" : "btnClose");
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(HidePanel);
    }
    auto confirm = NeedField(btnSure, "PnlQuitGameCs", "btnSure");
    confirm->onClick.RemoveAllListeners();
    confirm->onClick.AddListener([] { Util::ApplicationQuit(); });

    // The buttons are connected before this point, so leaving early skips nothing but the
    // translation.
    if (Engine::Application::systemLanguage() == Engine::SystemLanguage::ChineseSimplified) return;
    auto t = title.lock(), c = content.lock(), s = sure.lock(), n = cancel.lock();
    // Translation is all or nothing: if one of the four texts is absent, the others keep their
    // wording too. The locked pointers keep the texts alive through the loop below.
    if (!t || !c || !s || !n) return;
    for (auto* text : {t.get(), c.get(), s.get(), n.get()})
        text->set_text(I18nTool::TEXTWithoutLua(text->text()));
}

std::shared_ptr<Engine::GameObject> PnlQuitGameCs::CreateDefault() {
    RegisterType();
    auto root = Engine::RectTransform::CreateGameObject(kName);
    // Inactive while it is being built, so the component does not start before its button fields
    // are set; Start throws on a missing button.
    root->SetActive(false);
    auto add = [](const std::string& name, Engine::GameObject* parent) {
        return Engine::RectTransform::CreateGameObject(name, parent->transform());
    };
    auto text = [&](const char* name, Engine::GameObject* parent, const char* value) {
        auto t = add(name, parent)->AddComponent<Engine::Text>();
        t->set_text(value);
        return Engine::WeakRef<Engine::Text>(t);
    };
    auto button = [&](const char* name) {
        auto go = add(name, root.get());
        go->AddComponent<Engine::Image>();
        // The object is returned beside the button because the labels of confirm and cancel are
        // created as its children.
        return std::make_pair(go, Engine::WeakRef<UIButton>(go->AddComponent<UIButton>()));
    };
    // Above the login screen; the backdrop takes the clicks around the dialog.
    root->AddComponent<Engine::Canvas>()->set_sortingOrder(100);
    root->AddComponent<Engine::Image>();
    auto panel = root->AddComponent<PnlQuitGameCs>();
    panel->title = text("TxtC_Title", root.get(), "提示");
    panel->content = text("TxtC_Content", root.get(), "确定退出游戏吗？");
    auto [sureGo, sureBtn] = button("BtnSure");
    panel->btnSure = sureBtn;
    panel->sure = text("TxtC_Sure", sureGo.get(), "确定");
    auto [cancelGo, cancelBtn] = button("BtnCancel");
    panel->btnCancel = cancelBtn;
    panel->cancel = text("TxtC_Cancel", cancelGo.get(), "取消");
    // The close button has no label, so its object is not needed here.
    panel->btnClose = button("BtnClose").second;
    return root;
}

}  // namespace Kiv
