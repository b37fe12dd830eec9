/*
 * Keeps the locator's state in one function-local static, built on first use. Kept objects are
 * held by owning pointers and filtered through IsAlive on read, so a destroyed one reads as null
 * while its pointer stays stored until it is replaced or Reset runs. Components found through
 * those objects are cached weakly and looked up again once they expire. The start-up machine is
 * returned as stored, without the alive test.
 */
#include "frame/ioo.h"

#include <array>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "frame/GameManager.h"

namespace Kiv {

namespace {
struct Locator {
    std::shared_ptr<Engine::GameObject> manager;
    Engine::WeakRef<GameManager> gameManager;
    std::shared_ptr<Engine::GameObject> mainCameraGo;
    Engine::WeakRef<Engine::Component> mainCamera;
    std::shared_ptr<Creator::FSM::Machine> gameControler;
    std::array<std::shared_ptr<Engine::Object>, size_t(ioo::Slot::kCount)> slots;
    Engine::WeakRef<Engine::Transform> mainUI;
};
Locator& L() {
    static Locator l;
    return l;
}
}  // namespace

std::shared_ptr<Engine::GameObject> ioo::manager() {
    return Engine::IsAlive(L().manager) ? L().manager : nullptr;
}
void ioo::set_manager(std::shared_ptr<Engine::GameObject> go) {
    L().manager = std::move(go);
}

std::shared_ptr<GameManager> ioo::gameManager() {
    auto owner = manager();
    if (!owner) {
        L().gameManager.reset();
        return nullptr;
    }
    if (auto cached = L().gameManager.lock()) return cached;
    auto found = owner->GetComponent<GameManager>();
    L().gameManager = found;
    return found;
}

std::shared_ptr<Engine::GameObject> ioo::mainCameraGo() {
    return Engine::IsAlive(L().mainCameraGo) ? L().mainCameraGo : nullptr;
}
void ioo::set_mainCameraGo(std::shared_ptr<Engine::GameObject> go) {
    L().mainCameraGo = std::move(go);
    // The cached camera belongs to the previous object, so it is dropped and the next MainCamera
    // call searches the new one.
    L().mainCamera.reset();
}

std::shared_ptr<Engine::Component> ioo::MainCamera() {
    auto owner = mainCameraGo();
    if (!owner) {
        L().mainCamera.reset();
        return nullptr;
    }
    if (auto cached = L().mainCamera.lock()) {
        // A cached camera counts only while it sits on the current object; otherwise the lookup
        // below replaces it.
        if (cached->gameObject() == owner.get()) return cached;
    }
    auto found = owner->GetComponent("Engine.Camera");
    L().mainCamera = found;
    return found;
}

std::shared_ptr<Creator::FSM::Machine> ioo::gameControler() {
    return L().gameControler;
}
void ioo::set_gameControler(std::shared_ptr<Creator::FSM::Machine> machine) {
    L().gameControler = std::move(machine);
}

std::shared_ptr<Engine::Object> ioo::Get(Slot slot) {
    // at() throws std::out_of_range for a slot outside the array, and kCount itself is already
    // outside.
    auto& p = L().slots.at(size_t(slot));
    return Engine::IsAlive(p) ? p : nullptr;
}

void ioo::Set(Slot slot, std::shared_ptr<Engine::Object> object) {
    L().slots.at(size_t(slot)) = std::move(object);
}

Engine::Transform* ioo::MainUI() {
    if (auto* cached = L().mainUI.get()) return cached;
    auto go = Engine::GameObject::FindWithTag("MainUI");
    // Thrown before the cache is written, so the next call searches again.
    if (!go) throw std::runtime_error("ioo.MainUI: no object is tagged \"MainUI\"");
    L().mainUI = Engine::WeakRef<Engine::Transform>(go->transform());
    return go->transform();
}

Engine::Transform* ioo::guiCamera() {
    auto go = Engine::GameObject::FindWithTag("GuiCamera");
    return go ? go->transform() : nullptr;
}

void ioo::Reset() {
    L() = Locator{};
}

}  // namespace Kiv
