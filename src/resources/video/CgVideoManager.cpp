/*
 * Runs a video panel that takes over the screen: Play switches the scene cameras off and the
 * panel's own camera on, then a timed coroutine prepares and starts the player and later reveals
 * the skip button. Stop turns the scene cameras back on and halts the player. The end of the video
 * and a click on skip both set the done flag, which the owner polls. Awake must have collected the
 * cameras before Play can switch them.
 */
#include "resources/video/CgVideoManager.h"

#include "engine/app/Application.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "ui/PointerClickHandler.h"
#include "util/CoroutineTask.h"

namespace Kiv {

namespace {

// The routine runs outside the panel, so it holds only a weak reference and looks the panel up
// again after each wait. If the panel goes away during a wait, the sequence simply ends.
Engine::Routine PlaySequence(Engine::WeakRef<CgVideoManager> panel) {
    co_await Engine::WaitForSeconds{0.2f};
    CgVideoManager* self = panel.get();
    if (!self || !self->player) co_return;
    self->player->Prepare();
    // A player that is slow to prepare is started anyway after a second more.
    if (!self->player->isPrepared()) co_await Engine::WaitForSeconds{1.f};
    self = panel.get();
    if (!self || !Engine::IsAlive(self->player)) co_return;
    self->player->Play();
    // The wait counts from the start of playback. With showJumpOver at 1, the button appears about
    // 1.2 seconds after Play if the player is ready at once, or about 2.2 if the extra second was
    // needed.
    co_await Engine::WaitForSeconds{self->showJumpOver};
    self = panel.get();
    if (self && Engine::IsAlive(self->Btn_JumpOver)) self->Btn_JumpOver->SetActive(true);
}

}  // namespace

void CgVideoManager::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    // Registered first because a field below has this type; the call also registers the video
    // player type used by the player field.
    UIVideoEvent::RegisterType();
    Engine::TypeRegistry::Get()
        .Register<CgVideoManager, Engine::Behaviour>("Kiv.CgVideoManager")
        .Field("player", &CgVideoManager::player)
        .Field("e", &CgVideoManager::e)
        .Field("Btn_JumpOver", &CgVideoManager::Btn_JumpOver)
        .Field("showJumpOver", &CgVideoManager::showJumpOver)
        .Message("OnMaskAnimationFinish", &CgVideoManager::OnMaskAnimationFinish);
}

Engine::GameObject* CgVideoManager::CameraChild() const {
    Engine::Transform* child = transform()->Find("Camera");
    return child ? child->gameObject() : nullptr;
}

void CgVideoManager::Awake() {
    // A camera that is missing is skipped, so the list holds at most two entries and switching
    // them later needs no special case.
    for (const char* name : {"MainCamera", "ui_camera"}) {
        if (auto go = Engine::GameObject::Find(name))
            if (auto camera = go->GetComponent<Engine::Camera>())
                cameraControls.emplace_back(camera);
    }
    if (auto* child = CameraChild()) child->SetActive(false);
    _isDone = false;
}

void CgVideoManager::Start() {
    // On a Simplified Chinese system the label keeps the template's text; any other language gets
    // "Skip".
    if (Engine::Application::systemLanguage() != Engine::SystemLanguage::ChineseSimplified &&
        Btn_JumpOver) {
        if (auto text = Btn_JumpOver->GetComponentInChildren<Engine::Text>(true))
            text->set_text("Skip");
    }
    transform()->SetAsLastSibling();
    Engine::WeakRef<CgVideoManager> self(this);
    if (auto* click = PointerClickHandler::Get(Btn_JumpOver.get())) {
        click->onPointerClick = [self](Engine::PointerEventData*) {
            if (CgVideoManager* me = self.get()) {
                // Stopping comes first, so the scene cameras are on again by the time isDone reads
                // true.
                me->Stop();
                me->_isDone = true;
            }
        };
    }
    if (e) {
        e->onEndReached = [self](const std::vector<Engine::Value>&) {
            // Reaching the end only sets the flag. The cameras stay off until Stop is called or
            // the panel is destroyed.
            if (CgVideoManager* me = self.get()) me->_isDone = true;
        };
    }
    if (Btn_JumpOver) Btn_JumpOver->SetActive(false);
}

void CgVideoManager::Play() {
    SetCamerasEnabled(false);
    if (auto* child = CameraChild()) child->SetActive(true);
    CoroutineTask::Create(PlaySequence(Engine::WeakRef<CgVideoManager>(this)));
}

void CgVideoManager::Stop() {
    SetCamerasEnabled(true);
    if (Engine::IsAlive(player)) player->Stop();
}

void CgVideoManager::OnDestroy() {
    // Destroying the panel in mid-video must not leave the scene without its cameras, so the same
    // clean-up runs here.
    Stop();
}

void CgVideoManager::SetCamerasEnabled(bool enabled) {
    for (auto& ref : cameraControls)
        if (auto* camera = ref.get()) camera->set_enabled(enabled);
}

}  // namespace Kiv
