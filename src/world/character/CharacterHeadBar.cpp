// Character: the overhead UI. A holder on the battle canvas follows the "gua_hp" joint and
// carries the head bar and a stack of at most three floating tips; it is made on the first call
// that needs it and starts hidden.
#include <algorithm>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "resources/ResourceManager.h"
#include "ui/UISpriteState.h"
#include "util/Debugger.h"
#include "util/UtilHost.h"
#include "world/FightTime.h"
#include "world/character/Character.h"
#include "world/ui/CriticalTips.h"
#include "world/ui/HeadInfoBar.h"
#include "world/ui/UIFollowTarget.h"

namespace Kiv::B3::Base {

// One static spacing shared by all characters: PrepareTip overwrites it with the caller's value,
// and each stack picks up the current value at its next PushTip.
int32_t Character::_dodgeTipPerHeight = 40;

namespace {

// The dodge picture in the app language: Chinese and simplified Chinese, traditional Chinese,
// and English for every other language.
const char* DodgeImagePath() {
    // A callback that may be unset; it is then not called, and an empty name is parsed in its
    // place.
    auto& name = Util::host().appLanguageName;
    const auto language = Engine::ParseSystemLanguage(name ? name() : std::string());
    if (language == Engine::SystemLanguage::Chinese ||
        language == Engine::SystemLanguage::ChineseSimplified)
        return Character::kDodgeChnSimplifiedPath;
    if (language == Engine::SystemLanguage::ChineseTraditional)
        return Character::kDodgeChnTraditionalPath;
    return Character::kDodgeEnglishPath;
}

}  // namespace

// Only stores what the overhead UI needs; CheckCreateTopUI builds it later. An existing UI is torn
// down first because it was built from the old path, canvas and cameras. The canvas and cameras
// are held weakly, so the character does not keep them alive, and InitTopUI passes on whatever is
// still there when it runs.
void Character::InitUI(const std::string& hpBarPath, Engine::GameObject* canvasGO,
                       Engine::Camera* gameCamera, Engine::Camera* uiCamera) {
    DestroyHpBar();
    _hpBarPath = hpBarPath;
    _canvasGO = Engine::WeakRef<Engine::GameObject>(canvasGO);
    _gameCamera = Engine::WeakRef<Engine::Camera>(gameCamera);
    _uiCamera = Engine::WeakRef<Engine::Camera>(uiCamera);
}

void Character::InitTopUI() {
    // Turns a second call into a rebuild, so a character never ends up with two holders or two
    // bars.
    DestroyHpBar();
    auto holder = MakeTopUIHolder(*gameObject(), _canvasGO.get(), _uiCamera.get(),
                                  _gameCamera.get(), HpTransform());
    topUIGO = holder;

    auto barObject = Engine::GameObject::Create("hp_" + std::to_string(_id));
    auto bar = barObject->AddComponent<HeadInfoBar>();
    _headInfoBar = bar;
    if (_hpBarPath.empty()) {
        // No template yet: an empty bar under the holder, whose calls change nothing.
        barObject->transform()->SetParent(holder->transform(), true);
    } else {
        bar->Init(holder->transform(), _hpBarPath);
    }
    // A placeholder built from the id; a name stored before the bar existed replaces it a few
    // lines below.
    bar->SetName("name " + std::to_string(_id));
    // The holder and the bar have separate switches, both off here. ShowHpBar(true) flips only the
    // bar's, so nothing shows until SetTopUIActive(true) also turns the holder on.
    holder->SetActive(false);
    bar->ShowHeadBar(false);

    // Only what Lua gave: an unset text leaves the bar's own.
    if (const auto& v = _headBarData.BloodText()) bar->SetBloodText(*v);
    if (const auto& v = _headBarData.Name()) bar->SetName(*v);
    if (const auto& v = _headBarData.Level()) bar->SetLevel(*v);
    if (const auto& v = _headBarData.TitleImage())
        bar->SetTitleImage(*v, _headBarData.TitleEffect().value_or(std::string()));
}

HeadInfoBar* Character::headInfoBar() const {
    return _headInfoBar.get();
}

// With a bar the text goes straight to it; without one it waits in _headBarData, and InitTopUI
// applies it. Setting a text therefore never builds the UI. SetLevel, SetBloodText and
// SetTitleImage follow the same rule.
void Character::SetName(const std::string& name) {
    if (HeadInfoBar* bar = headInfoBar())
        bar->SetName(name);
    else
        _headBarData.set_Name(name);
}

void Character::SetLevel(const std::string& level) {
    if (HeadInfoBar* bar = headInfoBar())
        bar->SetLevel(level);
    else
        _headBarData.set_Level(level);
}

void Character::SetBloodText(const std::string& text) {
    if (HeadInfoBar* bar = headInfoBar())
        bar->SetBloodText(text);
    else
        _headBarData.set_BloodText(text);
}

void Character::SetTitleImage(const std::string& titleImage, const std::string& effectPath) {
    if (HeadInfoBar* bar = headInfoBar()) {
        bar->SetTitleImage(titleImage, effectPath);
    } else {
        // Image and effect are stored together because InitTopUI passes the effect on only when an
        // image is set.
        _headBarData.set_TitleImage(titleImage);
        _headBarData.set_TitleEffect(effectPath);
    }
}

void Character::CheckCreateTopUI() {
    if (!topUIGO.get()) InitTopUI();
}

void Character::SetTopUIActive(bool state) {
    // Hiding a UI that was never made would otherwise build one just to hide it.
    if (!state && !topUIGO.get()) return;
    CheckCreateTopUI();
    if (Engine::GameObject* holder = topUIGO.get()) holder->SetActive(state);
}

void Character::ShowHpBar(bool flag) {
    CheckCreateTopUI();
    if (HeadInfoBar* bar = _headInfoBar.get()) bar->ShowHeadBar(flag);
}

// Also turns the holder on, since a percentage set on a hidden holder would not be seen. The
// overload with a root creates the UI if needed but leaves the holder's state alone.
void Character::SetHpPercent(float percent) {
    SetTopUIActive(true);
    if (HeadInfoBar* bar = _headInfoBar.get()) bar->SetHpPrecent(percent);
}

void Character::SetHpPercent(const std::string& root, float percent) {
    CheckCreateTopUI();
    if (HeadInfoBar* bar = _headInfoBar.get()) bar->SetHpPrecent(root, percent);
}

void Character::SetMpPercent(float percent) {
    SetTopUIActive(true);
    if (HeadInfoBar* bar = _headInfoBar.get()) bar->SetMpPercent(percent);
}

void Character::SetMpShowState(bool state) {
    // Without a bar there is nothing to switch off, so no UI is made. With a bar, even false goes
    // on and turns the holder on, because only the MP part is being switched.
    if (!state && !_headInfoBar.get()) return;
    SetTopUIActive(true);
    if (HeadInfoBar* bar = _headInfoBar.get()) bar->SetMpShowState(state);
}

void Character::SetHpHighlight(const std::string& path, float start, float end) {
    // Without a bar there is no highlight to show.
    if (HeadInfoBar* bar = _headInfoBar.get()) bar->SetHpHighlight(path, start, end);
}

void Character::ChangeHpSprite(UISpriteState state) {
    if (HeadInfoBar* bar = _headInfoBar.get()) bar->ChangeHpSprite(state);
}

void Character::ChangeHpSprite(int32_t state) {
    // The cast selects the bar's integer overload, so the number reaches it without passing
    // through UISpriteState.
    if (HeadInfoBar* bar = _headInfoBar.get()) bar->ChangeHpSprite(static_cast<int>(state));
}

void Character::ChangeHpSprite(const std::string& root, UISpriteState state) {
    if (HeadInfoBar* bar = _headInfoBar.get()) bar->ChangeHpSprite(root, state);
}

void Character::ChangeHpSprite(const std::string& root, int32_t state) {
    if (HeadInfoBar* bar = _headInfoBar.get()) bar->ChangeHpSprite(root, static_cast<int>(state));
}

// Builds the UI on demand, so asking for the transform can create the holder and bar, still
// hidden. Null only when no bar exists afterwards.
Engine::Transform* Character::GetUiTransform() {
    CheckCreateTopUI();
    HeadInfoBar* bar = _headInfoBar.get();
    return bar ? bar->GetNego_Order() : nullptr;
}

void Character::DestroyHpBar() {
    // The list is emptied before the first tip is destroyed, so code reached from a tip's Destroy
    // finds no half-destroyed entries in _tips.
    for (const auto& tip : std::exchange(_tips, {})) tip->Destroy();
    if (HeadInfoBar* bar = _headInfoBar.get()) {
        bar->Destroy();
        Engine::Destroy(bar->gameObject());
    }
    // Later setters test this reference, so clearing it sends them back to the no-bar path, where
    // texts are stored for the next build.
    _headInfoBar = nullptr;
    if (Engine::GameObject* holder = topUIGO.get()) {
        holder->transform()->SetParent(nullptr);
        Engine::Destroy(holder);
    }
    topUIGO = nullptr;
}

void Character::SetMpSpeed(float) {
    // The model may be absent; the warning then carries a blank name instead of reading through
    // null.
    auto model = GetModel();
    Debugger::LogWarning("{0} should not call set mp speed", gameObject()->name(),
                         model ? model->name() : std::string());
}

bool Character::IsBarShown() const {
    HeadInfoBar* bar = _headInfoBar.get();
    return bar && bar->IsShowHeadBar();
}

// Height of the first free row: one row per tip plus one for a visible bar. With a spacing of 40,
// two tips and the bar shown, (2 + 1) * 40 = 120.
float Character::CalTipsHeight(int32_t) const {
    return static_cast<float>((static_cast<int32_t>(_tips.size()) + (IsBarShown() ? 1 : 0)) *
                              _dodgeTipPerHeight);
}

// Common first step of the Add...Tips methods: stores the spacing, makes sure the holder exists
// and is active, and returns its transform as the parent for the new tip. PushTip must follow,
// since it uses the spacing set here.
Engine::Transform* Character::PrepareTip(int32_t tipPerHeight) {
    _dodgeTipPerHeight = tipPerHeight;
    CheckCreateTopUI();
    // One place more than the limit, because PushTip inserts the new tip before it removes the
    // oldest.
    if (_tips.capacity() < kMaxTips + 1) _tips.reserve(kMaxTips + 1);
    SetTopUIActive(true);
    return topUIGO.get()->transform();
}

void Character::PushTip(std::unique_ptr<DodgeTips> tip) {
    // The newest tip goes in front, so index 0 is the lowest row and the back is the oldest.
    _tips.insert(_tips.begin(), std::move(tip));
    if (_tips.size() > kMaxTips) {
        // Taken out of the list before Destroy, so the stack is already back at the limit when the
        // tip's cleanup runs.
        auto oldest = std::move(_tips.back());
        _tips.pop_back();
        oldest->Destroy();
    }
    // A visible bar takes the bottom row. With a spacing of 40 and the bar shown, three tips sit
    // at 40, 80 and 120; with the bar hidden, at 0, 40 and 80.
    const float base = IsBarShown() ? static_cast<float>(_dodgeTipPerHeight) : 0.0f;
    for (size_t i = 0; i < _tips.size(); ++i)
        _tips[i]->SetPosition({0, base + static_cast<float>(i) * _dodgeTipPerHeight, 0});
}

void Character::AddDodgeTips(int32_t tipPerHeight, float showTime) {
    Engine::Transform* holder = PrepareTip(tipPerHeight);
    auto tip = std::make_unique<DodgeTips>(holder, kDodgeTipsPath);
    tip->set_ShowTime(showTime);
    tip->SetDodgeImg(DodgeImagePath());
    PushTip(std::move(tip));
}

void Character::AddCriticalTips(int32_t num, int32_t tipPerHeight, float showTime) {
    Engine::Transform* holder = PrepareTip(tipPerHeight);
    auto tip = std::make_unique<CriticalTips>(holder, kCriticalTipsPath);
    tip->set_ShowTime(showTime);
    tip->SetText(std::to_string(num));
    PushTip(std::move(tip));
}

void Character::AddShowUndamageTips(int32_t tipPerHeight, float showTime) {
    Engine::Transform* holder = PrepareTip(tipPerHeight);
    std::shared_ptr<Engine::GameObject> effect;
    ResourceManager* resources = ResourceManager::Instance();
    // Without a spine joint there is nowhere to show the hit.
    if (Engine::Transform* spine = SpinTransform(); spine && resources) {
        effect = resources->SpawnGameObject(kUndamageEffectPath, false);
        effect->transform()->SetParent(spine, false);
    }
    auto tip = std::make_unique<DodgeTips>(holder, kUndamageTipsPath);
    tip->set_ShowTime(showTime);
    if (effect) {
        // The callback holds its own reference to the effect, which was attached to the spine and
        // not to the tip. The effect may be gone already, so it is checked first, then detached
        // from the joint before it returns to the resource manager.
        tip->tipsOnDestroy = [effect] {
            if (!Engine::IsAlive(effect)) return;
            effect->transform()->SetParent(nullptr);
            if (ResourceManager* r = ResourceManager::Instance()) r->DeSpawnGameObject(effect);
        };
    }
    PushTip(std::move(tip));
}

void Character::UpdateTips() {
    if (_tips.empty()) return;
    // Read once, so each tip in this pass advances by the same step.
    const float dt = FightTime::deltaTime();
    // Runs from the back because erasing entry i moves only the entries after it, which have been
    // updated already. If entry 1 of three is finished, old entry 2 moves to 1 and the loop goes
    // on to 0, with no tip skipped or updated twice.
    for (size_t i = _tips.size(); i-- > 0;) {
        // Covers a list that became shorter during the pass, for instance through code reached
        // from a tip's Update or Destroy.
        if (i >= _tips.size()) continue;
        _tips[i]->Update(dt);
        if (_tips[i]->isFinish()) {
            // Ownership leaves the list before Destroy, so the erased slot is never seen as a null
            // tip. The rest are not restacked here; PushTip does that.
            auto tip = std::move(_tips[i]);
            _tips.erase(_tips.begin() + static_cast<std::ptrdiff_t>(i));
            tip->Destroy();
        }
    }
}

}  // namespace Kiv::B3::Base
