/*
 * Drives the bar over a character's head: Init spawns a template and finds its main nodes, and the
 * setters write name, level, fills, title and artifact into it. Several nodes are looked up only
 * on first use and then remembered, with a flag so that a failed search is not repeated. Nodes are
 * held by weak references, so a part the template lacks makes its setter do nothing or log a
 * warning. Update runs the skill cooldown. ReleaseBar undoes all that was added to the template
 * and resets the lookups, and it serves both a repeated Init and the final teardown.
 */
#include "world/ui/HeadInfoBar.h"

#include <algorithm>
#include <mutex>
#include <regex>

#include "engine/assets/Sprite.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "world/FightTime.h"
#include "world/ui/BossBloodHighlight.h"
#include "world/ui/BossBloodHighlightManager.h"

namespace Kiv {

namespace {
const bool g_registered = (HeadInfoBar::RegisterType(), true);

// Component T of the node itself (Util::Get finds one by path).
template <class T>
Engine::WeakRef<T> ComponentOf(Engine::Transform* t) {
    return t ? Engine::WeakRef<T>(t->gameObject()->GetComponent<T>()) : Engine::WeakRef<T>();
}

Engine::Transform* Find(Engine::Transform* root, const char* path) {
    return root ? root->Find(path) : nullptr;
}

// The asset at path when it is a sprite, else none.
std::shared_ptr<Engine::Sprite> SpriteAt(const std::string& path) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) return nullptr;
    return std::dynamic_pointer_cast<Engine::Sprite>(resources->SpawnRawResources(path));
}

void GiveBack(const std::shared_ptr<Engine::GameObject>& go) {
    // Accepts null and already destroyed objects, so callers can release without checking first.
    if (!Engine::IsAlive(go)) return;
    go->transform()->SetParent(nullptr);
    if (ResourceManager* resources = ResourceManager::Instance()) resources->DeSpawnGameObject(go);
}
}  // namespace

void HeadInfoBar::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<HeadInfoBar, Engine::Behaviour>("Kiv.HeadInfoBar");
    });
}

Engine::Transform* HeadInfoBar::HeadBarTrans() const {
    return _headBarTrans.get();
}

void HeadInfoBar::Init(Engine::Transform* parent, const std::string& resPath) {
    (void)g_registered;
    transform()->SetParent(parent, true);
    // A second Init is reported but still carried out: the old bar is released and a new one
    // spawned.
    if (barRoot) Engine::Debug::LogAssertion(resPath);
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) return;
    // A second Init gives the old bar back to the pool instead of leaking it.
    if (barRoot) ReleaseBar();
    barRoot = resources->SpawnGameObject(resPath, true);
    barRoot->SetActive(true);
    barRoot->transform()->SetParent(parent, false);
    // The head node may be absent. The searches below take a null head and leave their references
    // empty.
    Engine::Transform* head = Bar()->Find("Nego_HeadBar");
    _headBarTrans = Engine::WeakRef<Engine::Transform>(head);
    headBar = head ? Engine::WeakRef<Engine::GameObject>(head->gameObject())
                   : Engine::WeakRef<Engine::GameObject>();
    hpBarFill =
        Engine::WeakRef<Engine::Image>(Util::Get<Engine::Image>(head, "BloodBar/ImgC_Blood"));
    _skillBarTrans = Engine::WeakRef<Engine::Transform>(Find(head, "SkillBar"));
    if (parent) {
        // Update looks at this parent's active flag, so hiding the parent also pauses the
        // cooldown.
        myParent = Engine::WeakRef<Engine::GameObject>(parent->gameObject());
        parent->gameObject()->SetActive(true);
    }
    Engine::Transform* artifact = Bar()->Find("Nego_ArtifactInfo");
    _artifactTrans = Engine::WeakRef<Engine::Transform>(artifact);
    // Stays hidden until SetArtifactBar or ShowHeadBar turns it on.
    if (artifact) artifact->gameObject()->SetActive(false);
}

void HeadInfoBar::SetName(const std::string& name) {
    // The flag is set only once a bar exists, so a call before Init does not use up the lookup.
    // The node is sought under the head bar first, then in the separate name and level group.
    if (!_nameLooked && barRoot) {
        _nameLooked = true;
        Engine::Transform* t = Find(HeadBarTrans(), "TxtC_Name");
        if (!t) t = Bar()->Find("Nego_NameLevel/TxtC_Name");
        _nameTrans = Engine::WeakRef<Engine::Transform>(t);
        nameText = ComponentOf<Engine::Text>(t);
    }
    // Kept even when the template has no text to show it.
    Name = name;
    if (Engine::Text* text = nameText.get()) text->set_text(name);
}

// Puts "Lv" directly before the number, inside any markup around it: "<b>12</b>" becomes
// "<b>Lv12</b>", and a bare "30" becomes "Lv30".
void HeadInfoBar::SetLevel(const std::string& level) {
    if (!_levelLooked && barRoot) {
        _levelLooked = true;
        Engine::Transform* t = Find(HeadBarTrans(), "TxtC_Level");
        if (!t) t = Bar()->Find("Nego_NameLevel/TxtC_Level");
        _levelTrans = Engine::WeakRef<Engine::Transform>(t);
        levelText = ComponentOf<Engine::Text>(t);
    }
    Engine::Text* text = levelText.get();
    if (!text) return;
    static const std::regex kTags("<[^>]+>");
    const std::string plain = std::regex_replace(level, kTags, "");
    // Searches from the end because an opening tag can contain the same digits: in
    // "<size=12>12</size>" the last 12 is the visible one. For "<b>1</b>2" the plain text 12 is
    // not found at all, which leads to the fallback below.
    const size_t at = plain.empty() ? std::string::npos : level.rfind(plain);
    // A level that is all markup, or whose number the markup splits, gets "Lv" in front.
    if (at == std::string::npos) return text->set_text("Lv" + level);
    std::string shown = level;
    shown.replace(at, plain.size(), "Lv" + plain);
    text->set_text(shown);
}

void HeadInfoBar::SetHpPrecent(float percent) {
    if (Engine::Image* fill = hpBarFill.get()) fill->set_fillAmount(percent);
}

// Searches the whole bar at any depth and logs the name when it is not found, or when there is no
// bar, so callers just return on null.
Engine::Transform* HeadInfoBar::NamedNode(const std::string& root) const {
    Engine::Transform* t = barRoot ? Util::FindRecursivity(Bar(), root) : nullptr;
    if (!t) Debugger::LogWarning("资源没有节点" + root);
    return t;
}

void HeadInfoBar::SetHpPrecent(const std::string& root, float percent) {
    Engine::Transform* t = NamedNode(root);
    if (!t) return;
    auto image = t->gameObject()->GetComponent<Engine::Image>();
    if (!image) return Debugger::LogWarning(root + "节点没有Image");
    image->set_fillAmount(percent);
}

void HeadInfoBar::SetMpPercent(float percent) {
    // Waits for the head bar rather than the bar root, as the skill fill is sought below it.
    if (!_mpLooked && HeadBarTrans()) {
        _mpLooked = true;
        Engine::Transform* t = HeadBarTrans()->Find("SkillBar/ImgC_Skill");
        _mpBarTrans = Engine::WeakRef<Engine::Transform>(t);
        mpBarFill = ComponentOf<Engine::Image>(t);
    }
    if (Engine::Image* fill = mpBarFill.get()) fill->set_fillAmount(percent);
}

void HeadInfoBar::SetMpShowState(bool state) {
    if (Engine::Transform* t = _skillBarTrans.get()) t->gameObject()->SetActive(state);
}

void HeadInfoBar::SetBloodText(const std::string& text) {
    if (Engine::Text* t = Util::Get<Engine::Text>(HeadBarTrans(), "TxtC_Blood")) t->set_text(text);
}

void HeadInfoBar::ReleaseTitleEffect() {
    // Emptied before the effect is given back, so a second call finds nothing to release.
    auto effect = std::move(_titleEffect);
    _titleEffect.reset();
    GiveBack(effect);
}

void HeadInfoBar::SetTitleImage(const std::string& imagePath, const std::string& effectPath) {
    // An empty path hides the title but keeps its sprite and effect for later; only a new image
    // replaces them.
    if (imagePath.empty()) {
        if (Engine::Transform* title = _titleTrans.get()) title->gameObject()->SetActive(false);
        return;
    }
    if (!_titleLooked && barRoot) {
        _titleLooked = true;
        Engine::Transform* t = Bar()->Find("Nego_CelHeroHeadTitle/CelHeroHeadTitle");
        _titleTrans = Engine::WeakRef<Engine::Transform>(t);
        _titleImage = ComponentOf<Engine::Image>(t);
    }
    Engine::Transform* title = _titleTrans.get();
    if (!title) return;
    title->gameObject()->SetActive(true);
    if (Engine::Image* image = _titleImage.get()) image->sprite = SpriteAt(imagePath);
    // The old effect goes before the new one is spawned. With an empty effectPath the title is
    // left with none.
    ReleaseTitleEffect();
    ResourceManager* resources = ResourceManager::Instance();
    if (effectPath.empty() || !resources) return;
    _titleEffect = resources->SpawnGameObject(effectPath, false);
    _titleEffect->transform()->SetParent(title, false);
}

// Shows the artifact part and fits it to the quality and star count. The icon appears only for a
// quality above 0, while the background switches for every value.
void HeadInfoBar::SetArtifactBar(const std::string& path, int quality, int star,
                                 const std::string& starIconPath) {
    Engine::Transform* artifact = _artifactTrans.get();
    if (!artifact) return;
    artifact->gameObject()->SetActive(true);
    if (auto* switcher = Util::Get<UISpriteChange>(artifact, "ImgC_Bg"))
        switcher->SetSprite(quality);
    if (Engine::Transform* icon = artifact->Find("ImgC_Artifact")) {
        icon->gameObject()->SetActive(quality > 0);
        if (quality > 0) {
            if (auto image = icon->gameObject()->GetComponent<Engine::Image>())
                image->sprite = SpriteAt(path);
        }
    }
    Engine::Transform* stars = artifact->Find("Nego_Star");
    if (!stars) return;
    // The first entry is the template's own star, and the later ones are clones of it. ReleaseBar
    // relies on this order when it gives back everything from index 1 on.
    if (_artifactStars.empty()) {
        Engine::Transform* first = stars->Find("ImgC_Star1");
        if (!first) return;
        _artifactStars.push_back(first->gameObject()->shared());
    }
    const std::shared_ptr<Engine::GameObject> first = _artifactStars.front();
    // Clones are added but not removed here: going from 3 stars to 2 keeps the third object and
    // only switches it off below, ready for the next increase.
    while (static_cast<int>(_artifactStars.size()) < star) {
        _artifactStars.push_back(Engine::Instantiate(*first, first->transform()->parent(), false));
    }
    for (int i = 0; i < static_cast<int>(_artifactStars.size()); ++i) {
        Engine::GameObject& s = *_artifactStars[i];
        if (i < star && !starIconPath.empty()) {
            if (auto image = s.GetComponent<Engine::Image>())
                image->sprite = SpriteAt(starIconPath);
        }
        s.SetActive(i < star);
    }
}

void HeadInfoBar::ShowHeadBar(bool isShow) {
    if (Engine::GameObject* head = headBar.get()) head->SetActive(isShow);
    if (Engine::Transform* artifact = _artifactTrans.get())
        artifact->gameObject()->SetActive(isShow);
}

// Tells the head bar's own flag; an inactive parent does not change the answer.
bool HeadInfoBar::IsShowHeadBar() const {
    Engine::GameObject* head = headBar.get();
    return head && head->activeSelf();
}

Engine::Transform* HeadInfoBar::GetNego_Order() const {
    return Find(Bar(), "Nego_Order");
}

void HeadInfoBar::ChangeHpSprite(int state) {
    // Only a successful search is cached, so a bar without the node is searched again, with a
    // warning, on each call.
    if (UISpriteChange* cached = _boolSpriteChange.get()) return cached->SetSprite(state);
    Engine::Transform* t = barRoot ? Util::FindRecursivity(Bar(), "ImgC_Blood") : nullptr;
    if (!t) return Debugger::LogWarning("资源没有ImgC_Blood节点");
    auto switcher = t->gameObject()->GetComponent<UISpriteChange>();
    if (!switcher) return Debugger::LogWarning("ImgC_Blood没有Image");
    _boolSpriteChange = switcher;
    switcher->SetSprite(state);
}

void HeadInfoBar::ChangeHpSprite(const std::string& root, int state) {
    Engine::Transform* t = NamedNode(root);
    if (!t) return;
    auto switcher = t->gameObject()->GetComponent<UISpriteChange>();
    if (!switcher) return Debugger::LogWarning(root + "节点没有Image");
    switcher->SetSprite(state);
}

// Has to run before SetHpHighlight, which does nothing without a manager.
void HeadInfoBar::InitBossHpHight() {
    bossHpHighlightMgr = std::make_shared<BossBloodHighlightManager>();
}

void HeadInfoBar::SetHpHighlight(const std::string& path, float start, float end) {
    // Only a loss is shown: an equal or rising value leaves no piece to highlight, and the negated
    // form also turns away NaN.
    if (!(start > end) || !bossHpHighlightMgr) return;
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) return;
    auto go = resources->SpawnGameObject(path, true);
    Engine::Transform* t = go->transform();
    t->SetParent(Find(HeadBarTrans(), "BloodBar"), false);
    Engine::Vector3 p = t->localPosition();
    // Both values are positions along the bar. A drop from 200 to 150 places the object at x = 200
    // and makes both images 50 wide.
    t->set_localPosition({start, p.y, p.z});
    for (const char* part : {"ImgC_BloodHighlight", "ImgC_BloodFade"}) {
        Engine::Transform* node = Util::FindRecursivity(t, part);
        if (auto* rect = node ? Engine::RectTransform::Of(node) : nullptr)
            rect->set_sizeDelta({start - end, rect->sizeDelta().y});
    }
    auto highlight = go->GetComponent<BossBloodHighlight>();
    if (!highlight) return;
    // Duration and manager are set right after the spawn because the highlight's Start reads both
    // and refuses to run without a manager.
    highlight->duration = kBossHpHighlightDuration;
    bossHpHighlightMgr->AddHighLight(*highlight);
    // Highlights destroy themselves after their fade, so dead references are dropped here to keep
    // the list from growing.
    std::erase_if(_highlights, [](const auto& h) { return !h; });
    _highlights.emplace_back(highlight);
}

// Replaces the running cooldown as a whole, callback included. A startDelta above zero begins
// partway: 2 of 8 seconds shows a quarter full bar.
void HeadInfoBar::StartCoolDown(const std::string& skillid, float cd,
                                Util::BoolRetDelegate callBack, float startDelta) {
    skillId = skillid;
    isSkillCoolDownOver = false;
    coolDownMaxTime = cd;
    coolDownDelta = startDelta;
    coolDownCallback = std::move(callBack);
    coolDownStarted = true;
}

void HeadInfoBar::ReStartCoolDown(const std::string& skillid) {
    // Acts only on the skill the bar is already tracking, and reuses its length and callback.
    if (skillid != skillId) return;
    coolDownDelta = 0;
    isSkillCoolDownOver = false;
    coolDownStarted = true;
}

void HeadInfoBar::Update() {
    Engine::GameObject* parent = myParent.get();
    Engine::Image* fill = cdBarFill.get();
    // No time is counted while one of these conditions fails, so a hidden parent makes the
    // cooldown stand still rather than run on unseen.
    if (!parent || !parent->activeSelf() || !fill || !coolDownStarted) return;
    coolDownDelta += FightTime::deltaTime();
    if (coolDownDelta >= coolDownMaxTime) {
        isSkillCoolDownOver = true;
        // Called on a copy, so the function stays alive if it starts another cooldown and thereby
        // replaces the stored one. Returning true restarts the count from zero; returning false
        // leaves the cooldown over, and the callback is asked again on the next frame.
        if (Util::BoolRetDelegate callback = coolDownCallback; callback && callback()) {
            coolDownDelta = 0;
            isSkillCoolDownOver = false;
        }
    }
    // A cooldown of zero length shows as full, which also avoids dividing by zero.
    fill->set_fillAmount(coolDownMaxTime > 0 ? coolDownDelta / coolDownMaxTime : 1.0f);
}

void HeadInfoBar::Destroy() {
    Release();
}

// An explicit Destroy may already have released the bar. A second pass finds empty lists and no
// bar root, so it changes nothing.
void HeadInfoBar::OnDestroy() {
    Release();
}

void HeadInfoBar::Release() {
    ReleaseBar();
    // Dropped only on the final release; the ReleaseBar call in Init keeps a running cooldown and
    // its callback.
    coolDownCallback = nullptr;
}

void HeadInfoBar::ReleaseBar() {
    // Cloned stars and running highlights belong to this bar, not to the pooled template.
    for (size_t i = 1; i < _artifactStars.size(); ++i) GiveBack(_artifactStars[i]);
    _artifactStars.clear();
    for (const auto& h : _highlights) {
        // Removed at once rather than later, so that no highlight is still hanging under the bar
        // when it goes back.
        if (BossBloodHighlight* highlight = h.get())
            Engine::DestroyImmediate(highlight->gameObject());
    }
    _highlights.clear();
    if (barRoot) {
        // Takes this character's title off the template, so the next user of the pooled bar does
        // not start with it.
        if (Engine::Image* image = _titleImage.get()) image->sprite = nullptr;
        if (Engine::Transform* title = _titleTrans.get()) title->gameObject()->SetActive(false);
        GiveBack(barRoot);
        barRoot.reset();
        ReleaseTitleEffect();
    }
    // The parts looked up belong to the bar that went back; a new bar looks them up again.
    hpBarFill = mpBarFill = cdBarFill = {};
    nameText = levelText = {};
    headBar = {};
    _mpBarTrans = _nameTrans = _artifactTrans = _titleTrans = _levelTrans = {};
    _skillBarTrans = _headBarTrans = {};
    _titleImage = {};
    _boolSpriteChange = {};
    // If a flag stayed set, the next bar's setter would skip the search and keep writing to an
    // empty reference.
    _mpLooked = _nameLooked = _titleLooked = _levelLooked = false;
}

}  // namespace Kiv
