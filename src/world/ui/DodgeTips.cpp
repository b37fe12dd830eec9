/*
 * Spawns a UI object, dresses it, counts its age and gives it back. If the spawn fails, _ui stays
 * null and the other methods still work without it. Update only adds time; the owner has to check
 * isFinish and call Destroy.
 */
#include "world/ui/DodgeTips.h"

#include "engine/assets/AssetType.h"
#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "resources/ResourceManager.h"

namespace Kiv {

DodgeTips::DodgeTips(Engine::Transform* target, const std::string& path) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) return;
    _ui = resources->SpawnUIGameObject(path);
    if (!_ui) return;
    Engine::Transform* t = _ui->transform();
    t->SetParent(target, true);
    t->set_localPosition(Engine::Vector3::zero());
    t->set_localScale(Engine::Vector3::one());
}

void DodgeTips::SetDodgeImg(const std::string& imgDodgePath) {
    Engine::Transform* node = _ui ? _ui->transform()->Find(kDodgeImagePath) : nullptr;
    auto image = node ? node->gameObject()->GetComponent<Engine::Image>() : nullptr;
    ResourceManager* resources = ResourceManager::Instance();
    if (!image || !resources) return;
    image->sprite =
        std::dynamic_pointer_cast<Engine::Sprite>(resources->SpawnRawResources(imgDodgePath));
}

void DodgeTips::SetPosition(const Engine::Vector3& pos) {
    if (_ui) _ui->transform()->set_localPosition(pos);
}

void DodgeTips::SetText(const std::string&) {}

void DodgeTips::Update(float time) {
    _time += time;
}

void DodgeTips::Destroy() {
    // Moved out before the call, so a callback that calls Destroy again does not run twice.
    if (TipsOnDestroy done = std::move(tipsOnDestroy)) {
        tipsOnDestroy = nullptr;
        done();
    }
    if (!_ui) return;
    auto ui = std::move(_ui);
    _ui.reset();
    // An object the engine already destroyed must not be given back.
    if (ui->IsDestroyed()) return;
    // Detached first, so the object does not go back while still under the character's UI.
    ui->transform()->SetParent(nullptr);
    if (ResourceManager* resources = ResourceManager::Instance()) resources->DeSpawnGameObject(ui);
}

}  // namespace Kiv
