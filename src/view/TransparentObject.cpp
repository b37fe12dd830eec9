/*
 * Fades a model by driving the alpha of one of two material lists, both parallel to _renderers by
 * index. Awake stores the original materials and builds the transparent copies once; Play assigns
 * the copies and restarts the clock, and Update lowers the alpha until it reaches 0. The end of a
 * fade does not put the originals back: that takes a call to reset.
 */
#include "view/TransparentObject.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "resources/ResourceManager.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<TransparentObject, Engine::Behaviour>("Kiv.TransparentObject")
        .Field("_isTesting", &TransparentObject::_isTesting)
        .Field("NotchangeMat", &TransparentObject::NotchangeMat)
        .Field("_runningNeed", &TransparentObject::_runningNeed);
    return true;
}();

// A material without a "_Color" entry is left alone; none is added.
void SetMaterialAlpha(Engine::Material& m, float alpha) {
    auto it = m.colors.find("_Color");
    if (it != m.colors.end()) it->second[3] = alpha;
}
}  // namespace

void TransparentObject::Awake() {
    auto shader = ResourceManager::FindShader(kTransparentShader);
    for (auto& r : gameObject()->GetComponentsInChildren<Engine::Renderer>(true)) {
        _renderers.emplace_back(r);
        // Empty slots get a transparent material too, so both lists keep the same slot count.
        std::vector<std::shared_ptr<Engine::Material>> own = r->materials(), trans;
        for (const auto& m : own) {
            auto t = std::make_shared<Engine::Material>();
            t->set_name(m ? m->name() : std::string(kTransparentShader));
            t->shaderName = kTransparentShader;
            t->shader = shader;
            if (m) t->set_mainTexture(m->mainTexture());
            // The transparent shader's tint starts white.
            t->SetColor("_Color", {1, 1, 1, 1});
            trans.push_back(std::move(t));
        }
        _orgMaterials.push_back(std::move(own));
        _transMaterials.push_back(std::move(trans));
    }
}

void TransparentObject::Start() {
    if (Engine::Transform* t = targetTransform.get())
        if (auto other = t->gameObject()->GetComponent<TransparentObject>())
            m_AniCurve = other->m_AniCurve;
}

// Calling this during a fade starts it over and replaces the earlier callback, which is then not
// called.
void TransparentObject::Play(Util::VoidDelegateXArgs callback) {
    _runningTime = 0;
    _isPlaying = true;
    _finishcb = std::move(callback);
    if (NotchangeMat) return;
    for (size_t i = 0; i < _renderers.size(); ++i) {
        Engine::Renderer* r = _renderers[i].get();
        if (!r || r->CompareTag("BottomQuad")) continue;
        r->sharedMaterials = _transMaterials[i];
    }
}

void TransparentObject::reset() {
    if (NotchangeMat) {
        for (auto& list : _orgMaterials)
            for (auto& m : list)
                if (m) SetMaterialAlpha(*m, 1);
        return;
    }
    for (size_t i = 0; i < _renderers.size(); ++i)
        if (Engine::Renderer* r = _renderers[i].get()) r->sharedMaterials = _orgMaterials[i];
}

void TransparentObject::SetAlpha(float alpha) {
    const auto& lists = NotchangeMat ? _orgMaterials : _transMaterials;
    for (const auto& list : lists)
        for (const auto& m : list)
            if (m) SetMaterialAlpha(*m, alpha);
}

void TransparentObject::Update() {
    if (_isTesting) {
        _isTesting = false;
        Play(nullptr);
    }
    if (!_isPlaying) return;
    _runningTime += Engine::Time::deltaTime();
    // The curve is read at the elapsed share of _runningNeed and must reach 1 for the fade to end:
    // a curve that peaks at 0.9 holds alpha at 0.1 or above, and the callback does not come. The
    // default curve reaches 1 at 0.5, so with _runningNeed 1 the fade takes about half a second.
    float alpha = std::max(0.f, 1 - m_AniCurve.Evaluate(_runningTime / _runningNeed));
    SetAlpha(alpha);
    if (alpha <= 0) {
        _isPlaying = false;
        // The callback is moved out and the state cleared before the call, so it can call Play
        // again without its new callback being wiped.
        auto cb = std::move(_finishcb);
        _finishcb = nullptr;
        if (cb) cb({});
    }
}

void TransparentObject::OnDestroy() {
    // A fade cut short by destruction drops its callback without calling it.
    _finishcb = nullptr;
}

}  // namespace Kiv
