/*
 * Turns each container's entry list into a linked chain of tweens, and converts containers to and
 * from stored values. BuildChains, run at Awake and after a target changes, creates the scale and
 * position tweens, hangs the start of each next tween on the finish of the one before, and hangs
 * the state callback on the last. Play and Stop then touch just the first tween of each matching
 * chain; finish events carry it on from there. Each build raises _generation, which silences the
 * links made before.
 */
#include "ui/UIAnimCtrl.h"

#include <mutex>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenPosition.h"
#include "engine/tween/TweenScale.h"

Engine::Value Engine::ValueTraits<Kiv::UILayerContainerAnim>::To(
    const Kiv::UILayerContainerAnim& c) {
    Value::Array entries;
    for (const auto& e : c.ChildList)
        entries.push_back(Value::Array{ValueTraits<WeakRef<UITweener>>::To(e.tween),
                                       Value(int64_t(e.Type)), Value(double(e.Duration)),
                                       Value(e.To)});
    return Value::Array{Value(int64_t(c.Type)), Value(int64_t(c.ChildCount)), Value(entries)};
}

// Accepts [type, child count] or [type, child count, entries], each entry being [tween, kind,
// duration, target]. The result is gathered in a local and moved to out at the end, so a malformed
// value leaves out untouched.
bool Engine::ValueTraits<Kiv::UILayerContainerAnim>::From(const Value& v,
                                                          Kiv::UILayerContainerAnim& out) {
    const auto* a = v.AsArray();
    if (!a || a->size() < 2 || a->size() > 3) return false;
    Kiv::UILayerContainerAnim c;
    int64_t type = 0, count = 0;
    if (!(*a)[0].TryInt(type) || !(*a)[1].TryInt(count)) return false;
    c.Type = Kiv::UILayerContainerType(type);
    c.ChildCount = int32_t(count);
    if (a->size() == 3) {
        const auto* entries = (*a)[2].AsArray();
        if (!entries) return false;
        for (const auto& ev : *entries) {
            const auto* e = ev.AsArray();
            if (!e || e->size() != 4) return false;
            Kiv::AnimEntry entry;
            int64_t kind = 0;
            double duration = 0;
            if (!ValueTraits<WeakRef<UITweener>>::From((*e)[0], entry.tween) ||
                !(*e)[1].TryInt(kind) || !(*e)[2].TryDouble(duration) ||
                !ValueTraits<Vector3>::From((*e)[3], entry.To))
                return false;
            entry.Type = Kiv::UIAnimType(kind);
            entry.Duration = float(duration);
            c.ChildList.push_back(std::move(entry));
        }
    }
    out = std::move(c);
    return true;
}

namespace Kiv {

namespace {
const bool g_registered = (UIAnimCtrl::RegisterType(), true);

// Hands the first tween of each chain of the state to `f`. An empty chain throws.
template <class F>
void ForEachChainStart(std::vector<UILayerContainerAnim>& containers,
                       UILayerContainerType stateType, F f) {
    if (stateType == UILayerContainerType::None) return;
    for (auto& container : containers) {
        if (container.Type != stateType) continue;
        // Containers before this one have already been handed to f when this throws. A first tween
        // that no longer exists is merely skipped below.
        if (container.ChildList.empty())
            throw std::out_of_range("UIAnimCtrl: state " + std::to_string(int(stateType)) +
                                    " has an empty chain");
        if (auto* first = container.ChildList.front().tween.get()) f(first);
    }
}
}  // namespace

void UIAnimCtrl::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using A = UIAnimCtrl;
        Engine::TypeRegistry::Get()
            .Register<A, Engine::Behaviour>("Kiv.UIAnimCtrl")
            .Field("IsAutoPlay", &A::IsAutoPlay)
            .Field("LayerContainerCount", &A::LayerContainerCount)
            .Field("LayerContainerList", &A::LayerContainerList);
    });
}

void UIAnimCtrl::Awake() {
    (void)g_registered;
    // Has to come before Play, because scale and position entries get their tween here.
    BuildChains();
    if (IsAutoPlay)
        for (int s = 0; s < int(UILayerContainerType::COUNT); ++s) Play(UILayerContainerType(s));
    set_enabled(false);  // nothing to do per frame
}

void UIAnimCtrl::OnDestroy() {
    CallbackMap.clear();
}

void UIAnimCtrl::Start(Engine::UITweener* tween) {
    tween->ResetToBeginning();  // also enables it
    tween->SetStartToCurrentValue();
}

// For entries A, B and C this links A to B, B to C, and C to the state callback. Two containers of
// one type are separate chains, so the callback fires at the end of each.
void UIAnimCtrl::BuildChains() {
    Engine::GameObject* go = gameObject();
    if (!go) return;
    // Links of an earlier build stay on the template tweens (others listen there too) but
    // do nothing once the chains are rebuilt.
    const uint64_t gen = ++_generation;
    Engine::WeakRef<UIAnimCtrl> self(this);
    for (auto& container : LayerContainerList) {
        auto& list = container.ChildList;
        for (auto& entry : list) {
            const bool own = entry.Type == UIAnimType::Scale || entry.Type == UIAnimType::Position;
            // The tween an earlier build made stays on the object, disabled.
            if (own && gen > 1)
                if (auto* old = entry.tween.get()) old->set_enabled(false);
            std::shared_ptr<Engine::UITweener> made;
            if (entry.Type == UIAnimType::Scale)
                made = Engine::TweenScale::Begin(go, entry.Duration, entry.To, true);
            else if (entry.Type == UIAnimType::Position)
                made = Engine::TweenPosition::Begin(go, entry.Duration, entry.To, true);
            if (made) {
                // A looping style would never finish, and the next link waits for that finish. The
                // tween stays off until Play or the link before it starts it.
                made->style = Engine::UITweener::Style::Once;
                made->method = Engine::UITweener::Method::Linear;
                made->set_enabled(false);
                entry.tween = Engine::WeakRef<Engine::UITweener>(made.get());
            }
        }
        for (size_t i = 1; i < list.size(); ++i) {
            auto* prev = list[i - 1].tween.get();
            auto next = list[i].tween;
            // A missing tween breaks the chain here: without B, neither A to B nor B to C is
            // linked.
            if (!prev || !next.get()) continue;
            prev->AddOnFinished([self, gen, next] {
                UIAnimCtrl* ctrl = self.get();
                if (!ctrl || ctrl->_generation != gen) return;
                if (auto* t = next.get()) Start(t);
            });
        }
        if (list.empty()) continue;
        if (auto* last = list.back().tween.get()) {
            const UILayerContainerType type = container.Type;
            last->AddOnFinished([self, gen, type] {
                UIAnimCtrl* ctrl = self.get();
                if (!ctrl || ctrl->_generation != gen) return;
                FireStateCallback(ctrl->CallbackMap, type, ctrl->gameObject());
            });
        }
    }
}

void UIAnimCtrl::Play(UILayerContainerType stateType) {
    ForEachChainStart(LayerContainerList, stateType, Start);
}

void UIAnimCtrl::Stop(UILayerContainerType stateType) {
    ForEachChainStart(LayerContainerList, stateType,
                      [](Engine::UITweener* first) { first->set_enabled(false); });
}

void UIAnimCtrl::SetStateCallback(UILayerContainerType type, Util::VoidDelegate callback) {
    AddStateCallback(CallbackMap, type, std::move(callback), "UIAnimCtrl");
}

void UIAnimCtrl::ChangePosByType(UILayerContainerType stateType, int index,
                                 const Engine::Vector3& newTo) {
    if (stateType == UILayerContainerType::None) return;
    for (auto& container : LayerContainerList) {
        if (container.Type != stateType) continue;
        auto& list = container.ChildList;
        // With three entries, 3 selects list[2], 4 returns without a rebuild and 0 throws.
        if (index > int(list.size())) return;
        if (index <= 0)
            throw std::out_of_range("UIAnimCtrl: entry " + std::to_string(index) +
                                    " (entries count from 1)");
        AnimEntry& entry = list[size_t(index - 1)];
        if (!entry.tween.get()) return;
        // BuildChains reads this for scale and position entries alone; a tween supplied from
        // outside is not given the new target.
        entry.To = newTo;
    }
    // Builds all chains again, not just those of stateType. If the build at Awake made _generation
    // 1, this one makes it 2, and links holding 1 return at once. Scale and position tweens still
    // running are disabled, so their state needs a new Play.
    BuildChains();
}

}  // namespace Kiv
