/*
 * Add calls collect records per notice in _tellMeDatas. When _isFinished is set, Update takes the
 * front notice, copies the hidden template, has Apply write the records into the copy and restarts
 * the container's slide; the callback added in Awake sets _isFinished again when that slide ends.
 * Shown copies are tracked by weak references in _GoList, which a copy leaves when its UITimer
 * fires or when newer notices push it out. If Awake does not find both the container and the
 * template, Update shows nothing and the queue is kept.
 */
#include "ui/UILoopTellMe.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/TweenAlpha.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UISpriteChange.h"
#include "ui/UIResources.h"
#include "ui/UITimer.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (UILoopTellMe::RegisterType(), true);

// Looks up a path below root and gives null when nothing is there, so callers can test the object
// and its component together.
Engine::GameObject* Child(Engine::GameObject& root, const std::string& path) {
    Engine::Transform* t = root.transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

void UILoopTellMe::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using U = UILoopTellMe;
        Engine::TypeRegistry::Get()
            .Register<U, Engine::Behaviour>("Kiv.UILoopTellMe")
            .Field("durationMax", &U::durationMax)
            .Field("durationMin", &U::durationMin)
            .Field("parentName", &U::parentName)
            .Field("cloneName", &U::cloneName)
            .Field("maxCount", &U::maxCount);
    });
}

void UILoopTellMe::Awake() {
    (void)g_registered;
    _GoList.clear();
    Engine::GameObject* container = Child(*gameObject(), parentName);
    Engine::GameObject* bg = Child(*gameObject(), cloneName);
    _Nego_TellMe = Engine::WeakRef<Engine::GameObject>(container);
    _ImgC_Bg = Engine::WeakRef<Engine::GameObject>(bg);
    // The template itself stays hidden; Update activates each copy separately.
    if (bg) bg->SetActive(false);
    if (!container || !bg) {
        Debugger::LogError("UILoopTellMe {0}: no {1}", gameObject()->name(),
                           container ? cloneName : parentName);
        return;
    }
    _tweenPos = container->GetComponent<Engine::TweenPosition>();
    if (auto* tween = _tweenPos.get()) {
        // The callback is held by the tween, so it captures a weak reference and does nothing once
        // this component is gone.
        Engine::WeakRef<UILoopTellMe> self(this);
        tween->AddOnFinished([self] {
            if (auto* t = self.get()) t->_isFinished = true;
        });
    }
}

// Maps a notice number counted from 1 to its queue slot. On an empty queue, Notice(3) appends
// three empty notices and returns the one at position 2. The numbers are relative to the current
// front, so they shift down by one each time Update shows a notice.
std::vector<ListData>& UILoopTellMe::Notice(int index) {
    if (index < 1) throw std::out_of_range("UILoopTellMe: notice index " + std::to_string(index));
    while (_tellMeDatas.size() < size_t(index)) _tellMeDatas.emplace_back();
    return _tellMeDatas[size_t(index - 1)];
}

// Like the other Add methods, this fills just one of the root path fields, because Apply picks the
// kind of change by which root is set.
void UILoopTellMe::AddText(const std::string& rootPath, const std::string& text, int index) {
    ListData d;
    d.textRootPath = rootPath;
    d.text = text;
    Notice(index).push_back(std::move(d));
}
void UILoopTellMe::AddImage(const std::string& rootPath, const std::string& path, int index) {
    ListData d;
    d.imageRootPath = rootPath;
    d.path = path;
    Notice(index).push_back(std::move(d));
}
void UILoopTellMe::AddChangeSpriteImage(const std::string& rootPath, UISpriteState spType,
                                        int index) {
    ListData d;
    d.uiSpriteRoot = rootPath;
    d.spState = spType;
    Notice(index).push_back(std::move(d));
}
void UILoopTellMe::AddChangeTexture(const std::string& rootPath, const std::string& path,
                                    const std::string& textureKey, int index) {
    ListData d;
    d.uiTextureRoot = rootPath;
    d.uiTexturePath = path;
    d.uiTextureKey = textureKey;
    Notice(index).push_back(std::move(d));
}

// Positions here start at 0, unlike in the Add methods: RemoveTellMeData(0) drops what
// AddText(..., 1) wrote to. Later notices move up.
void UILoopTellMe::RemoveTellMeData(int index) {
    if (index < 0 || size_t(index) >= _tellMeDatas.size())
        throw std::out_of_range("UILoopTellMe: no queued notice " + std::to_string(index));
    _tellMeDatas.erase(_tellMeDatas.begin() + index);
}

// Runs the records in order, so a later record for the same target overrides an earlier one. A
// record with a missing image, text or sprite changer is logged and skipped, while a texture
// record without a renderer or material property ends the whole list.
void UILoopTellMe::Apply(Engine::GameObject& copy, const std::vector<ListData>& records) {
    for (const ListData& d : records) {
        if (d.imageRootPath) {
            Engine::GameObject* go = Child(copy, *d.imageRootPath);
            auto image = go ? go->GetComponent<Engine::Image>() : nullptr;
            if (!image) {
                Debugger::LogError("UILoopTellMe: no Image at {0}", *d.imageRootPath);
                continue;
            }
            auto asset = d.path
                             ? UIResources::SpawnRawResources(*d.path, Engine::Sprite::StaticType())
                             : nullptr;
            // A record without a path, or an asset that is not a Sprite, clears the image's
            // sprite.
            image->sprite = std::dynamic_pointer_cast<Engine::Sprite>(asset);
        } else if (d.textRootPath) {
            Engine::GameObject* go = Child(copy, *d.textRootPath);
            auto text = go ? go->GetComponent<Engine::Text>() : nullptr;
            if (!text) {
                Debugger::LogError("UILoopTellMe: no Text at {0}", *d.textRootPath);
                continue;
            }
            text->set_text(d.text.value_or(""));
        } else if (d.uiSpriteRoot) {
            Engine::GameObject* go = Child(copy, *d.uiSpriteRoot);
            auto change = go ? go->GetComponent<UISpriteChange>() : nullptr;
            if (!change) {
                Debugger::LogError("UILoopTellMe: no UISpriteChange at {0}", *d.uiSpriteRoot);
                continue;
            }
            change->SetSprite(int(d.spState));
        } else if (d.uiTextureRoot) {
            const std::string& root = *d.uiTextureRoot;
            Engine::GameObject* go = Child(copy, root);
            std::shared_ptr<Engine::Renderer> renderer;
            // A plain mesh renderer is preferred; the skinned one is tried only when the object
            // has none.
            if (go) renderer = go->GetComponent<Engine::MeshRenderer>();
            if (go && !renderer) renderer = go->GetComponent<Engine::SkinnedMeshRenderer>();
            if (!renderer) {
                Debugger::LogWarning(root + "没有MeshRenderer或SkinnedMeshRenderer");
                return;
            }
            std::string key = d.uiTextureKey.value_or("");
            auto material = renderer->sharedMaterial();
            // The property is checked before the texture is loaded, so an unknown key costs no
            // load and adds no entry to the material.
            if (!material || !material->HasProperty(key)) {
                Debugger::Log("当前没有" + key);
                return;
            }
            auto asset = d.uiTexturePath ? UIResources::SpawnRawResources(
                                               *d.uiTexturePath, Engine::Texture2D::StaticType())
                                         : nullptr;
            material->textures[key] = std::dynamic_pointer_cast<Engine::Texture2D>(asset);
        }
    }
}

// Restarts the alpha tweens of a notice that drops out of the list. If the notice has its own
// tween, just that one and the one on TxtC_Content are restarted; otherwise all those found in its
// children are, inactive ones included. The object is not destroyed here: that is left to its
// timer callback.
void UILoopTellMe::FadeOut(Engine::GameObject& notice) {
    auto play = [](Engine::TweenAlpha& t) { t.ResetToBeginning(); };
    if (auto own = notice.GetComponent<Engine::TweenAlpha>()) {
        play(*own);
        if (Engine::GameObject* content = Child(notice, "TxtC_Content"))
            if (auto t = content->GetComponent<Engine::TweenAlpha>()) play(*t);
        return;
    }
    for (auto& t : notice.GetComponentsInChildren<Engine::TweenAlpha>(true)) play(*t);
}

void UILoopTellMe::Update() {
    // At most one notice is started per call, and none while the previous slide still runs.
    if (!_isFinished || _tellMeDatas.empty()) return;
    Engine::GameObject* container = _Nego_TellMe.get();
    Engine::GameObject* bg = _ImgC_Bg.get();
    if (!container || !bg) return;
    // Closes the gate until the slide's finish callback, or the branch without a tween below,
    // opens it again.
    _isFinished = false;

    auto copy = Engine::Instantiate(*bg, container->transform(), false);
    copy->SetActive(true);
    copy->transform()->set_localPosition({0, 0, 0});
    copy->transform()->SetAsLastSibling();
    // The records are moved out and the notice popped before Apply, so the queue length used for
    // the slide below counts just the notices still waiting.
    std::vector<ListData> records = std::move(_tellMeDatas.front());
    _tellMeDatas.pop_front();
    Apply(*copy, records);

    if (auto timer = copy->GetComponent<UITimer>()) {
        // The timer may fire after this component or the copy is gone, so both are captured
        // weakly. The copy is taken off _GoList before it is destroyed, which keeps it from being
        // counted or faded later.
        Engine::WeakRef<UILoopTellMe> self(this);
        Engine::WeakRef<Engine::GameObject> shown(copy);
        timer->onTimer = [self, shown](const std::vector<Engine::Value>&) {
            Engine::GameObject* go = shown.get();
            if (!go) return;
            if (auto* t = self.get()) {
                std::erase_if(t->_GoList, [&](const auto& ref) { return ref.get() == go; });
            }
            go->SetActive(false);
            Engine::Destroy(go);
        };
    } else {
        // Without a timer the notice stays until the list cap fades it out.
        Debugger::Assert(false, "{0} do not have script UITimer", copy->name());
    }

    if (auto* tween = _tweenPos.get()) {
        // The part of the duration above durationMin is divided by the number waiting, with at
        // least 1 to avoid dividing by zero. With 0.3 and 0.1, none or one waiting gives 0.3, two
        // give 0.2 and four give 0.15, so the duration approaches durationMin but does not fall
        // below it.
        size_t n = std::max<size_t>(_tellMeDatas.size(), 1);
        tween->ResetToBeginning();
        tween->duration = (durationMax - durationMin) / float(n) + durationMin;
    } else {
        _isFinished = true;  // nothing slides: the next notice may follow
    }

    // Copies destroyed elsewhere are dropped first, so that they neither count towards the cap nor
    // get picked as the oldest.
    std::erase_if(_GoList, [](const auto& ref) { return !ref; });
    // Room is made before the new copy is added: with maxCount 3 and three listed, the first
    // leaves and the list is back at three. One notice pushes out at most one other, and a
    // maxCount of 0 or less means no cap.
    if (maxCount > 0 && int(_GoList.size()) >= maxCount) {
        Engine::GameObject* oldest = _GoList.front().get();
        _GoList.erase(_GoList.begin());
        if (oldest) FadeOut(*oldest);
    }
    // New copies go to the back, which is what makes the front the oldest.
    _GoList.emplace_back(copy);
}

}  // namespace Kiv
