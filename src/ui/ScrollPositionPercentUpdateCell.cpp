/*
 * Turns a horizontal scroll position into a vertical offset for _move. InitComponent finds the
 * scroll view and caches the cell's place in the content as fractions; LateUpdate combines them
 * with the current scroll position. Scrolling does not refresh the measurements, so InitComponent
 * has to run again after a change of layout.
 */
#include "ui/ScrollPositionPercentUpdateCell.h"

#include <algorithm>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Kiv {

namespace {
const bool g_registered = (ScrollPositionPercentUpdateCell::RegisterType(), true);

Engine::ScrollRect* ScrollOf(Engine::Transform* t) {
    if (!t) return nullptr;
    auto s = t->gameObject()->GetComponent<Engine::ScrollRect>();
    return s.get();
}
}  // namespace

void ScrollPositionPercentUpdateCell::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using S = ScrollPositionPercentUpdateCell;
        Engine::TypeRegistry::Get()
            .Register<S, Engine::Behaviour>("Kiv.ScrollPositionPercentUpdateCell")
            .Field("_sr", &S::_sr)
            .Field("_move", &S::_move)
            .Field("_distance", &S::_distance)
            .Field("_offset", &S::_offset)
            .Field("_isTest", &S::_isTest);
    });
}

void ScrollPositionPercentUpdateCell::InitComponent() {
    (void)g_registered;
    if (!_sr) {
        Engine::Transform* parent = transform()->parent();
        Engine::ScrollRect* s = ScrollOf(parent);
        // The search stops at the grandparent; a scroll view further up has to be set in _sr.
        if (!s && parent) s = ScrollOf(parent->parent());
        if (s) _sr = Engine::WeakRef<Engine::ScrollRect>(s);
    }
    Engine::ScrollRect* sr = _sr.get();
    if (!sr) {
        set_enabled(false);
        return;
    }
    auto* viewRt = Engine::RectTransform::Of(sr->gameObject());
    auto* own = Engine::RectTransform::Of(gameObject());
    auto* content = own ? Engine::RectTransform::Of(own->parent()) : nullptr;
    float wv = viewRt ? viewRt->rect().width : 0;
    float wc = content ? content->rect().width : 0;
    float wo = own ? own->rect().width : 0;
    float x = transform()->localPosition().x;
    // An empty content has nothing to scroll: the whole distance, measured from its start.
    _percent2 = wc > 0 ? 1 - wv / wc : 1;
    // A view wider than the content makes the fraction negative: 1 - 500 / 400 = -0.25 becomes 1.
    if (_percent2 < 0) _percent2 = 1;
    // The cell's centre as a fraction of the content, with x taken as its left edge: x 200, width
    // 100 and content 1000 give 0.25.
    _percent = wc > 0 ? std::clamp((x + wo * 0.5f) / wc, 0.f, 1.f) : 0;
    runDistance = _distance * _percent2;
    set_enabled(true);
}

void ScrollPositionPercentUpdateCell::LateUpdate() {
    if (_isTest) {
        _isTest = false;
        InitComponent();
        return;
    }
    Engine::ScrollRect* sr = _sr.get();
    if (!sr) {
        set_enabled(false);
        return;
    }
    // With view 400, content 1000 and _distance 100, _percent2 is 0.6 and runDistance 60. A
    // _percent of 0.25 at scroll 0.5 and _offset 100 gives 60 * (0.25 - 0.3) - 100 = -103.
    _v3.y = runDistance * (_percent - sr->horizontalNormalizedPosition() * _percent2) - _offset;
    if (auto* m = _move.get()) m->set_localPosition({0, _v3.y, 0});
}

}  // namespace Kiv
