/*
 * Drives the progress-bar panel by finding its parts once in Awake and holding them as weak
 * references, which later calls look up and skip when gone. Progress is clamped here, shown as bar
 * and percentage, and then handed to the base class. Effects, guides and loading animations are
 * spawned or passed in and hung under the panel's roots. Drawing order is worked out from the
 * parent object's canvas and the number of canvases below it, so both the panel and its effects
 * land above them.
 */
#include "resources/scene/SceneBarProcess.h"

#include <algorithm>

#include "engine/assets/Sprite.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "resources/ResourceManager.h"
#include "resources/scene/LoadSceneMgr.h"
#include "util/Format.h"

namespace Kiv {

namespace {

// Looks up a component by child path and gives an empty reference if the root, the child or the
// component is missing, so Awake can run on a template that lacks some parts.
template <class T>
Engine::WeakRef<T> PartUnder(Engine::Transform* root, std::string_view path) {
    Engine::Transform* t = root ? root->Find(path) : nullptr;
    return t ? Engine::WeakRef<T>(t->gameObject()->GetComponent<T>()) : Engine::WeakRef<T>();
}

ResourceManager* Resources() {
    return ResourceManager::Instance();
}

}  // namespace

// The part lookups come first because SetProcessBar at the end writes through them. Every path
// below is relative to Nego_Bars; without that child all the part references stay empty and the
// later setters do nothing visible.
void SceneBarProcess::Awake() {
    Engine::Transform* bars = transform()->Find("Nego_Bars");
    _nego_Bars = Engine::WeakRef<Engine::Transform>(bars);
    _processBar = PartUnder<Engine::Image>(bars, "ProgC_Loading");
    _processText = PartUnder<Engine::Text>(bars, "Nego_TipsRatio/TxtC_Ratio");
    _tipsText = PartUnder<Engine::Text>(bars, "Nego_TipsRatio/TxtC_Tips");
    _imgBg = PartUnder<Engine::Image>(bars, "ImgC_BgFull");
    // GuideRoot is public and is assigned only if the child exists, so a root set from outside is
    // not wiped by a failed lookup.
    if (Engine::Transform* guide = bars ? bars->Find("Nego_CelLoadingGuide") : nullptr)
        GuideRoot = Engine::WeakRef<Engine::Transform>(guide);
    if (bars) bars->gameObject()->SetActive(true);
    if (auto* bar = processBar()) bar->set_fillAmount(0);

    Engine::Transform* parent = transform()->parent();
    if (parent) _topDialogCanvas = Engine::WeakRef<Engine::GameObject>(parent->gameObject());
    if (auto canvas = gameObject()->GetComponent<Engine::Canvas>()) {
        // (The canvas has no pixel-perfect switch here: layout is in whole units already.)
        canvas->set_overrideSorting(true);
        // With a parent order of 10 and a count of 3 canvases, the panel gets 10 + 3 + 1 = 14.
        // Overriding has to be on for this order to count apart from the parent canvas.
        if (_topDialogCanvas) canvas->set_sortingOrder(TopSortingOrder() + CanvasesUnderTop() + 1);
        canvas->set_enabled(true);
    }
    SetProcessBar(0);
}

int SceneBarProcess::TopSortingOrder() const {
    Engine::GameObject* top = _topDialogCanvas.get();
    if (!top) return 0;
    // The object's own canvas, else the one it draws with; none counts as order 0.
    if (auto own = top->GetComponent<Engine::Canvas>()) return own->sortingOrder();
    const Engine::Canvas* nearest = Engine::Canvas::Nearest(top);
    return nearest ? nearest->sortingOrder() : 0;
}

// The count serves as headroom in the sorting order: one step for each canvas found. It is taken
// anew on each call, so canvases added later are included.
int SceneBarProcess::CanvasesUnderTop() const {
    Engine::GameObject* top = _topDialogCanvas.get();
    return top ? int(top->GetComponentsInChildren<Engine::Canvas>(true).size()) : 0;
}

Engine::Image* SceneBarProcess::processBar() const {
    return _processBar.get();
}
Engine::Text* SceneBarProcess::processText() const {
    return _processText.get();
}
Engine::Text* SceneBarProcess::tipsText() const {
    return _tipsText.get();
}
Engine::Image* SceneBarProcess::imgBg() const {
    return _imgBg.get();
}

// Out-of-range input is clamped before any use: 1.3 fills the bar and shows 100%, and 0.5 shows
// 50%. The base receives the clamped value too, even when the bar or the text is missing.
void SceneBarProcess::SetProcessBar(float fillAmount) {
    const float v = std::clamp(fillAmount, 0.0f, 1.0f);
    if (auto* bar = processBar()) bar->set_fillAmount(v);
    if (auto* text = processText()) text->set_text(Format("{0:0}%", v * 100));
    LoadProcessBase::SetProcessBar(v);
}

// The callback is moved into the base call, so it must not be used after that line.
void SceneBarProcess::Begin(Action AnimEndCb) {
    LoadProcessBase::Begin(std::move(AnimEndCb));
    UpdateTips();
}

// No text is written here. The request goes to the Lua side by name, and SetTips is what writes
// the label.
void SceneBarProcess::UpdateTips() {
    LoadSceneMgr::CallLua("UpdateLoadingText");
}

void SceneBarProcess::SetTips(const std::string& str) {
    if (auto* tips = tipsText()) tips->set_text(str);
}

void SceneBarProcess::SetBackGround(const std::string& texturePath) {
    // No path, no background (the panel keeps the template's image).
    if (texturePath.empty()) return;
    auto* bg = imgBg();
    auto* rm = Resources();
    if (!bg || !rm) return;
    // The cast gives null if the loaded asset is not a sprite, and that null replaces the image's
    // current sprite.
    bg->sprite = std::dynamic_pointer_cast<Engine::Sprite>(
        rm->SpawnRawResources(texturePath, Engine::AssetTypes::Sprite()));
}

void SceneBarProcess::ShowEffect(const std::string& path) {
    if (path.empty()) return;
    auto* rm = Resources();
    if (!rm) return;
    auto effect = rm->SpawnGameObject(path);
    // Parenting with false keeps the local values instead of the world placement; position and
    // scale are then reset, while the rotation stays as spawned.
    effect->transform()->SetParent(rigRoot.get(), false);
    effect->transform()->set_localPosition({0, 0, 0});
    effect->transform()->set_localScale({1, 1, 1});
    // Without a parent object there is no order to build on, so the effect's renderers keep their
    // own.
    if (!_topDialogCanvas) return;
    // Every renderer of the effect draws above the panel's canvases, in the order found.
    const int base = TopSortingOrder() + CanvasesUnderTop() + 2;
    auto& registry = Engine::TypeRegistry::Get();
    int index = 0;
    for (const auto& component : effect->GetComponentsInChildren<Engine::Component>(true)) {
        const auto& info = registry.InfoOf(typeid(*component));
        // The check goes through the registered type information, so every kind derived from the
        // renderer type matches without being named here.
        if (!info.IsA("Engine.Renderer")) continue;
        if (const auto* field = info.FindField("sortingOrder"))
            field->set(*component, Engine::Value(base + index));
        // The number advances for each renderer, including one that has no sortingOrder field, so
        // the orders given out can have gaps.
        ++index;
    }
}

void SceneBarProcess::SetGuideBackGround(const std::shared_ptr<Engine::GameObject>& go) {
    Engine::Transform* guide = GuideRoot.get();
    if (!guide || !go || go->IsDestroyed()) return;
    go->transform()->SetParent(guide, false);
    go->transform()->set_localPosition({0, 0, 0});
    go->transform()->set_localScale({1, 1, 1});
}

void SceneBarProcess::PlayLoadAnim(const std::string& path) {
    if (path.empty()) return;
    auto* rm = Resources();
    if (!rm) return;
    auto anim = rm->SpawnGameObject(path);
    // The spawned object's world position is noted before parenting and reapplied as its local
    // position. An animation spawned at (0, -200, 0) ends at (0, -200, 0) relative to rigRoot,
    // wherever that root stands.
    const Engine::Vector3 position = anim->transform()->position();
    anim->transform()->SetParent(rigRoot.get(), true);
    anim->transform()->set_localScale({1, 1, 1});
    anim->transform()->set_localPosition(position);
}

// After this the getters for these parts return null: SetProcessBar only informs the base class,
// and SetBackGround returns early.
void SceneBarProcess::Destroy() {
    _processBar.reset();
    _processText.reset();
    _imgBg.reset();
}

}  // namespace Kiv
