/*
 * Runs a carousel of story pages that turns by itself when left idle. Awake publishes the
 * instance, Start builds the dots and wires the buttons, and Update turns the page once the idle
 * time is up. Each change of the centred item comes back through OnItemOn, which tracks the page
 * and decides whether the left button shows. The callbacks hold weak references and check them, so
 * they do nothing for an object that is gone. ShowEnterGame reveals the button whose click tells
 * the AssetUpdater to end.
 */
#include "update/UpdateStory.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/BeginDragHandler.h"
#include "ui/DragHandler.h"
#include "ui/EndDragHandler.h"
#include "ui/PointerClickHandler.h"
#include "ui/SwivelItemStory.h"
#include "ui/SwivelScrollViewStory.h"
#include "update/AssetUpdater.h"
#include "util/Debugger.h"
#include "util/TrimSpaces.h"
#include "util/Util.h"

namespace Kiv {

namespace {
// Weak, so this global does not keep the page alive; Instance's callers must be ready for null.
Engine::WeakRef<UpdateStory> g_instance;
}  // namespace

UpdateStory* UpdateStory::Instance() {
    return g_instance.get();
}

// May be called repeatedly, also from several threads: call_once lets the registration run a
// single time.
void UpdateStory::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using S = UpdateStory;
        Engine::TypeRegistry::Get()
            .Register<S, Engine::Behaviour>("Kiv.UpdateStory")
            .Field("circleTime", &S::circleTime)
            .Field("_SrlC_CelStory", &S::_SrlC_CelStory)
            .Field("_Btn_Left", &S::_Btn_Left)
            .Field("_Btn_Right", &S::_Btn_Right)
            .Field("_Nego_Enter", &S::_Nego_Enter)
            .Field("_Tog_Point", &S::_Tog_Point);
        // The page's template is made of these.
        UIWidget::SwivelScrollViewStory::RegisterType();
        UIWidget::SwivelItemStory::RegisterType();
    });
}

void UpdateStory::Awake() {
    g_instance = Engine::WeakRef<UpdateStory>(this);
    if (auto* enter = _Nego_Enter.get())
        if (auto* finger = enter->transform()->Find("Btn_Enter/TipGuideFingerCircle"))
            for (auto& r : finger->gameObject()->GetComponentsInChildren<Engine::Renderer>(true))
                r->sortingOrder = 20;
    if (auto* left = _Btn_Left.get()) left->SetActive(false);
}

// Despite its name, _circleDelta holds a point in time, the last activity, and not a difference.
// Setting it to now restarts the full wait.
void UpdateStory::ResetCircle() {
    _circleDelta = Engine::Time::time();
}

void UpdateStory::Start() {
    auto* pager = _SrlC_CelStory.get();
    auto* dot = _Tog_Point.get();
    Engine::WeakRef<UpdateStory> self(this);
    if (pager) {
        const auto items = pager->listSwivelItems;
        // Counts every list entry, including those the cast below skips, so that page indices and
        // the wrap test in OnItemOn follow the pager's own list.
        _count = int(items.size());
        for (int position = 0; position < _count; ++position) {
            auto* item = dynamic_cast<UIWidget::SwivelItemStory*>(items[size_t(position)].get());
            if (!item) continue;
            Engine::WeakRef<Engine::Toggle> toggle;
            if (dot) {
                // Each item gets its own dot beside the template, which is hidden after the loop
                // once the copies exist.
                auto clone = Engine::Instantiate(*dot, dot->transform()->parent());
                clone->set_name("tog_" + item->gameObject()->name());
                if (auto t = clone->GetComponent<Engine::Toggle>())
                    toggle = Engine::WeakRef<Engine::Toggle>(t.get());
            }
            Engine::WeakRef<UIWidget::SwivelItemStory> itemRef(item);
            // Runs for the item leaving the centre as well as the one arriving: the first turns
            // its dot off, the second turns its dot on and reports its page. The index is read
            // when the callback fires, because the items have no number yet at this point.
            item->OnValueChenged = [self, toggle, itemRef](bool isCenter) {
                if (auto* t = toggle.get()) t->set_isOn(isCenter);
                UpdateStory* s = self.get();
                auto* it = itemRef.get();
                if (isCenter && s && it) s->OnItemOn(it->CurveOffSetIndex());
            };
            // The carousel numbers its items only when it starts, after this page: an item's
            // index is its place in the list.
            if (position == pager->startCenterIndex) {
                currentIndex = lastIndex = position;
                if (auto* t = toggle.get()) t->set_isOn(true);
            }
        }
    }
    if (dot) dot->SetActive(false);

    Engine::WeakRef<UIWidget::SwivelScrollViewStory> pagerRef(pager);
    // Besides the click, each button passes drag events on to the pager, so a swipe that begins on
    // a button still moves the pages. Clicks and drags also restart the idle wait, which keeps an
    // automatic turn from following right after the user's own.
    auto wire = [self, pagerRef](Engine::GameObject* button, bool right) {
        if (!button) return;
        PointerClickHandler::Get(button)->onPointerClick = [self, pagerRef,
                                                            right](Engine::PointerEventData*) {
            if (auto* s = self.get()) s->ResetCircle();
            if (auto* p = pagerRef.get()) right ? p->OnBtnRightClick() : p->OnBtnLeftClick();
        };
        BeginDragHandler::Get(button)->onBeginDrag = [pagerRef](Engine::PointerEventData* e) {
            if (auto* p = pagerRef.get(); p && e) p->OnBeginDrag(*e);
        };
        DragHandler::Get(button)->onDrag = [self, pagerRef](Engine::PointerEventData* e) {
            if (auto* s = self.get()) s->ResetCircle();
            if (auto* p = pagerRef.get(); p && e) p->OnDrag(*e);
        };
        EndDragHandler::Get(button)->onEndDrag = [pagerRef](Engine::PointerEventData* e) {
            if (auto* p = pagerRef.get(); p && e) p->OnEndDrag(*e);
        };
    };
    wire(_Btn_Left.get(), false);
    wire(_Btn_Right.get(), true);
    if (auto* enter = _Nego_Enter.get()) {
        Engine::WeakRef<Engine::GameObject> enterRef(enter);
        PointerClickHandler::Get(enter)->onPointerClick = [enterRef](Engine::PointerEventData*) {
            // Hidden first, so a second click cannot land on it while the update is ending.
            if (auto* e = enterRef.get()) e->SetActive(false);
            if (AssetUpdater::HasInstance()) AssetUpdater::Instance()->SetEnded();
        };
        enter->SetActive(_enterShown);  // an early ShowEnterGame stands
    }
    ResetCircle();
    // Runs after the dots are cloned. Texts are trimmed before the lookup, so padding in the
    // template does not become part of the key.
    if (translate)
        for (auto& text : gameObject()->GetComponentsInChildren<Engine::Text>(true))
            text->set_text(translate(std::string(TrimSpaces(text->text()))));
    if (pager) {
        // The rect is twice as wide as the row of cells and shifted left by half its width: 5
        // cells of 100 give a row of 500, a width of 1000 and x = -500.
        pager->totalHorizontalWidth = pager->cellWidth * float(_count);
        if (auto* rect = Engine::RectTransform::Of(pager->gameObject())) {
            const float width = pager->totalHorizontalWidth * 2;
            rect->set_sizeDelta({width, rect->sizeDelta().y});
            Engine::Vector3 p = rect->localPosition();
            p.x = -width / 2;
            rect->set_localPosition(p);
        }
    }
}

void UpdateStory::Update() {
    auto* pager = _SrlC_CelStory.get();
    if (!pager) return;
    const float now = Engine::Time::time();
    // While a turn is animating, the stamp moves along with the clock, so the wait counts from the
    // end of the turn. With circleTime 8 and the last animated frame at 10 s, the next turn comes
    // at the first frame from 18 s on.
    if (pager->enableLerpTween) {
        _circleDelta = now;
    } else if (now - _circleDelta >= circleTime) {
        _circleDelta = now;
        pager->OnBtnRightClick();
    }
}

// With 5 pages, 0 to 1 shows the left button and 1 back to 0 hides it, since 1 + 1 is not 5. Going
// 4 to 0 is the wrap, as 4 + 1 is 5, and sets hasCircle. The indices are updated before the early
// return, so they stay current after that too.
void UpdateStory::OnItemOn(int index) {
    lastIndex = currentIndex;
    currentIndex = index;
    if (hasCircle) return;
    if (currentIndex != 0) {
        SetLeftShow(true);
    } else if (lastIndex + 1 == _count) {
        hasCircle = true;  // came round from the last page: the left button stays
        SetLeftShow(true);
    } else {
        SetLeftShow(false);
    }
}

void UpdateStory::ShowEnterGame() {
    // Remembered because Start sets the button's visibility from this flag and would otherwise
    // hide it again.
    _enterShown = true;
    if (auto* enter = _Nego_Enter.get()) enter->SetActive(true);
}

void UpdateStory::SetLeftShow(bool show) {
    if (auto* left = _Btn_Left.get()) left->SetActive(show);
    if (auto* pager = _SrlC_CelStory.get()) pager->lockLeft = !show;
}

}  // namespace Kiv
