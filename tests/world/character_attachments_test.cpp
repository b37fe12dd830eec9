// What Lua hangs on a character: battle effects it owns, added effects, the shadow and the ring,
// the effect points, the buff markers and the tips over joints; on real bundles, a real canvas
// and LuaJIT.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CharacterUIFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "support/LuaScript.h"
#include "world/building/Building.h"
#include "world/ui/UIFollowTarget.h"

namespace KivTest {
namespace {

using Engine::Vector3;
using Kiv::B3::Base::Building;
using Kiv::B3::Base::Character;
using Kiv::B3::Base::ObjectBase;

// A battle effect as the character sees one: it counts the times it was told to end.
class CountingEffect : public ObjectBase {
public:
    int ended = 0;
    // Counts without destroying anything, so a test can still read the total after the character
    // has ended the effect.
    void DestroyEffect() override { ++ended; }
};

class CharacterAttachmentsTest : public CharacterUIFixture {
protected:
    // Paths start at the model, not at the character's own transform, and a path that leads
    // nowhere gives null.
    Engine::GameObject* Node(TestSoldier& c, const std::string& path) {
        Engine::Transform* t = c.GetModel()->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // Gone once the delayed destruction of an unpooled object has run.
    void Settle() { Step(4); }
};

TEST_F(CharacterAttachmentsTest, ShadowIsMadeOnFirstShowAndHiddenAfter) {
    auto c = MakeRigged(1);
    c->ShowShadow(false, {0, 1, 0});
    c->ShowShadow(true, {0, 1, 0});  // no path yet
    EXPECT_FALSE(c->shadow());

    c->InitShadow(kShadow);
    c->transform()->set_position({10, 0, 10});
    // Of the position just the height is used: with the character at (10, 0, 10), a request for
    // (5, 0.25, 7) puts the shadow at local (0, 0.25, 0), directly under its owner.
    c->ShowShadow(true, {5, 0.25f, 7});
    Engine::GameObject* shadow = c->shadow();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->transform()->parent(), c->transform());
    EXPECT_EQ(shadow->transform()->localPosition(), Vector3(0, 0.25f, 0));
    EXPECT_TRUE(shadow->activeSelf());
    c->SetShadowScale({2, 2, 2});
    // Hiding still applies the new height, and it keeps both the object and the scale set before
    // it.
    c->ShowShadow(false, {0, 0.5f, 0});
    EXPECT_EQ(c->shadow(), shadow);
    EXPECT_FALSE(shadow->activeSelf());
    EXPECT_EQ(shadow->transform()->localPosition(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(shadow->transform()->localScale(), Vector3(2, 2, 2));

    // The weak reference can be asked whether the object still exists after Settle; the raw
    // pointer would dangle by then.
    Engine::WeakRef<Engine::GameObject> left(shadow);
    c->Destroy();
    Settle();
    EXPECT_FALSE(left.get());
}

TEST_F(CharacterAttachmentsTest, RingIsReusedForItsPathAndReplacedForAnother) {
    auto c = MakeRigged(1);
    // Hiding when there is no ring makes none and does not record the path either.
    c->ShowApertrue(kRingA, false);
    EXPECT_FALSE(c->aperture());
    EXPECT_EQ(c->aperturePath(), "");

    c->ShowApertrue(kRingA, true);
    Engine::WeakRef<Engine::GameObject> first(c->aperture());
    ASSERT_TRUE(first.get());
    EXPECT_EQ(first->transform()->parent(), c->transform());
    EXPECT_EQ(first->transform()->localPosition(), Vector3(0, 0, 0));
    c->ShowApertrue(kRingA, false);
    EXPECT_EQ(c->aperture(), first.get());
    EXPECT_FALSE(first->activeSelf());
    // The scale reaches the ring while it is hidden.
    c->SetApertrueScale({3, 1, 3});
    EXPECT_EQ(first->transform()->localScale(), Vector3(3, 1, 3));

    // A new path, even for a hide, gives the old ring back and makes the new one.
    c->ShowApertrue(kRingB, false);
    Engine::GameObject* second = c->aperture();
    ASSERT_TRUE(second);
    // The old ring is still waiting for its delayed destruction here, so the two addresses are
    // comparable; after Settle, first would read as null and the check would prove nothing.
    EXPECT_NE(second, first.get());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(c->aperturePath(), kRingB);
    Settle();
    EXPECT_FALSE(first.get());
}

TEST_F(CharacterAttachmentsTest, EffectPointsShowOneFirstChildAtATime) {
    auto c = MakeRigged(1);
    Engine::GameObject* fx1 = Node(*c, "body/gua_texiao01/fx1");
    Engine::GameObject* fx2 = Node(*c, "body/gua_texiao02/fx2");
    struct Case {
        int index;
        bool fx1, fx2;
    };
    // 3 has no child and 4 no point: both only hide the others.
    for (const Case& k : std::vector<Case>{{1, true, false},
                                           {2, false, true},
                                           {3, false, false},
                                           {4, false, false},
                                           {2, false, true},
                                           {0, false, false},
                                           {1, true, false},
                                           {5, false, false}}) {
        // The rows run on one character without a reset, so each also checks what the row before
        // left on: going from 1 to 2 must switch fx1 off, and 0 or 5 must clear whatever was
        // showing.
        c->ShowBuildingEffect(k.index);
        EXPECT_EQ(fx1->activeSelf(), k.fx1) << k.index;
        EXPECT_EQ(fx2->activeSelf(), k.fx2) << k.index;
    }
    // Something has to be visible first, or the hide below would pass without doing anything.
    c->ShowBuildingEffect(2);
    c->HideAllBuildingEffect();
    EXPECT_FALSE(fx2->activeSelf());
}

TEST_F(CharacterAttachmentsTest, BuffMarkersFollowTheBuffJointOnceItWasLookedUp) {
    auto c = MakeRigged(1);
    Engine::GameObject* ring = Node(*c, "buffs/gua_buff_ring");
    Engine::GameObject* buff = Node(*c, "buffs/gua_buff");
    Engine::GameObject* aura = Node(*c, "buffs/aura");
    // The buff joint has not been looked up yet, so this call finds nothing to switch and the ring
    // stays on.
    c->SetEffectState(false);
    EXPECT_TRUE(ring->activeSelf());

    // Reading BuffTransform is a step of the test as well as a check: it performs the lookup that
    // SetEffectState depends on.
    ASSERT_EQ(c->BuffTransform(), buff->transform());
    c->SetEffectState(false);
    EXPECT_FALSE(ring->activeSelf());
    EXPECT_FALSE(buff->activeSelf());
    // The sibling aura sits under the same parent but is not one of the switched markers, so
    // turning the whole parent off would break this.
    EXPECT_TRUE(aura->activeSelf());
    c->SetEffectState(true);
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_TRUE(buff->activeSelf());
}

TEST_F(CharacterAttachmentsTest, AddedEffectsLiveByIdUntilRemovedOrTheCharacterGoes) {
    auto c = MakeRigged(1);
    // The second argument names the joint to hang on. A joint that is found becomes the parent; an
    // unknown or empty name falls back to the character's own transform.
    const int64_t onSocket = c->AddEffect(kSpark, "socket");
    const int64_t onSelf = c->AddEffect(kSpark, "no_such_joint");
    const int64_t bare = c->AddEffect(kSpark, "");
    // The registry is reached through the class, not through one character. It is bound by
    // reference so that later counts see the live map instead of a copy.
    auto& registry = Character::_addCharacterEffects();
    // The ids must be known to exist before the lookups below, because operator[] would quietly
    // insert an empty entry for a missing one.
    ASSERT_TRUE(registry.count(onSocket) && registry.count(onSelf) && registry.count(bare));
    Engine::GameObject* socketFx = registry[onSocket].get();
    EXPECT_EQ(socketFx->transform()->parent(), Node(*c, "gua_spine/socket")->transform());
    // Local values kept: the template's own placement, now under the socket.
    EXPECT_EQ(socketFx->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(registry[onSelf]->transform()->parent(), c->transform());
    EXPECT_EQ(registry[bare]->transform()->parent(), c->transform());

    c->SetEffectPosition(onSocket, 1, 2, 3);
    c->SetEffectScale(onSocket, 2, 2, 2);
    EXPECT_EQ(socketFx->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(socketFx->transform()->localScale(), Vector3(2, 2, 2));
    c->SetEffectPosition(123456789, 1, 1, 1);  // unknown: nothing
    Character::RemoveEffect(123456789);

    Engine::WeakRef<Engine::GameObject> removed(socketFx);
    Character::RemoveEffect(onSocket);
    EXPECT_FALSE(registry.count(onSocket));
    // Removal detaches the effect at once, but the object lives on until its delayed destruction,
    // so it can still be read here.
    EXPECT_EQ(removed->transform()->parent(), nullptr);
    Settle();
    EXPECT_FALSE(removed.get());

    // The rest go with the character: its shell and model go back to the pool clean.
    Engine::WeakRef<Engine::GameObject> onShell(registry[onSelf].get());
    Engine::GameObject* shell = c->gameObject();
    c->Destroy();
    // The entries leave the registry during Destroy itself, before Settle lets the objects
    // disappear.
    EXPECT_FALSE(registry.count(onSelf) || registry.count(bare));
    Settle();
    EXPECT_FALSE(onShell.get());
    auto again = MakeRigged(2);
    EXPECT_EQ(again->gameObject(), shell);
    // The second character gets the same shell from the pool, so an effect left behind by the
    // first would show up as an extra child.
    EXPECT_EQ(again->transform()->childCount(), 1);  // its model only
}

TEST_F(CharacterAttachmentsTest, PersonEffectsAreEndedOnceByDeathOrClear) {
    // A function-local static is initialised once per process, so repeating the test does not
    // register the type a second time.
    static const bool registered = [] {
        Engine::TypeRegistry::Get().Register<CountingEffect, ObjectBase>("KivTest.CountingEffect");
        return true;
    }();
    (void)registered;
    auto c = MakeRigged(1);
    auto a = Engine::GameObject::Create("a")->AddComponent<CountingEffect>();
    auto b = Engine::GameObject::Create("b")->AddComponent<CountingEffect>();
    auto gone = Engine::GameObject::Create("gone")->AddComponent<CountingEffect>();
    for (auto* e : {a.get(), b.get(), gone.get()}) c->AddPersonEffect(e);
    // The game object is destroyed while gone still holds the component, so its counter can be
    // read later. The character must skip this dead entry and not call DestroyEffect on it.
    Engine::DestroyImmediate(gone->gameObject());
    c->Dead();
    // The first call has emptied the list, so the second finds nothing to end and the counts stay
    // at 1.
    c->Dead();
    EXPECT_EQ(a->ended, 1);
    EXPECT_EQ(b->ended, 1);
    EXPECT_EQ(gone->ended, 0);

    // Adding a alone again separates the two outcomes: it goes to 2 while b stays at 1, which
    // shows that Destroy ends the current entries and not those already ended by Dead.
    c->AddPersonEffect(a.get());
    c->Destroy();
    EXPECT_EQ(a->ended, 2);
    EXPECT_EQ(b->ended, 1);
}

TEST_F(CharacterAttachmentsTest, TipsByKeyFirstMatchWins) {
    auto c = MakeRigged(1);
    auto add = [&](const std::string& key, const std::string& gua) {
        // Tips vary here in key and joint alone, so that two can share the key "upgrade" and two
        // can share the joint "gua_hp".
        return c->AddBuildingTips(kTipsModel, canvas(), gameCamera(), uiCamera(), gua, key, 0.5f);
    };
    Engine::GameObject* first = add("upgrade", "gua_hp");
    Engine::GameObject* second = add("upgrade", "gua_spine");
    Engine::GameObject* other = add("collect", "gua_hp");
    ASSERT_TRUE(first && second && other);
    // The tip lives under the canvas and is tied to the character through its follow target, so it
    // does not go away merely because the character's hierarchy does.
    EXPECT_EQ(first->transform()->parent(), canvas()->transform());
    auto* follow = first->GetComponent<Kiv::UIFollowTarget>().get();
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->targetTran(), Node(*c, "gua_hp")->transform());
    EXPECT_FLOAT_EQ(follow->_h_percent, 0.5f);
    EXPECT_EQ(c->FindBuildingTips("upgrade"), first);
    EXPECT_EQ(c->GetBuildingTips(second)->GetTipsKey(), "upgrade");
    // Keys are case-sensitive.
    EXPECT_FALSE(c->FindBuildingTips("Upgrade"));

    // By key the first match alone changes, so the second tip stays visible although it shares the
    // key; passing the object, as below, reaches it.
    c->SetBuildingTipsState("upgrade", false, false);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    c->SetBuildingTipsState(second, false, false);
    EXPECT_FALSE(second->activeSelf());
    c->SetAllBuildingTipsState(true, false);
    EXPECT_TRUE(first->activeSelf() && second->activeSelf() && other->activeSelf());

    Engine::WeakRef<Engine::GameObject> firstRef(first);
    c->ClearTips("upgrade");
    // Clearing by key removed one tip, not every tip with that key, so the next in order now
    // answers for "upgrade" and the count goes from three to two.
    EXPECT_EQ(c->FindBuildingTips("upgrade"), second);
    EXPECT_EQ(c->buildingTipsCount(), 2u);
    c->ClearTips(other);
    c->ClearTips("missing");
    // The cast picks the overload that takes an object. A null object, like an unknown key,
    // changes nothing.
    c->ClearTips(static_cast<Engine::GameObject*>(nullptr));
    EXPECT_EQ(c->buildingTipsCount(), 1u);

    Engine::GameObject* reset = c->ResetBuildingTips(kTipsModel, canvas(), gameCamera(), uiCamera(),
                                                     "gua_hp", "upgrade", 0.25f);
    // Reset clears the tip that holds the same key before it adds the new one: the remaining
    // "upgrade" tip is replaced, so the count stays at 1 instead of rising to 2.
    EXPECT_EQ(c->buildingTipsCount(), 1u);
    EXPECT_EQ(c->FindBuildingTips("upgrade"), reset);
    Engine::WeakRef<Engine::GameObject> resetRef(reset);
    c->Destroy();
    Settle();
    EXPECT_FALSE(firstRef.get());
    EXPECT_FALSE(resetRef.get());
}

TEST_F(CharacterAttachmentsTest, TipsNeedAModelAndFollowABuildingsNewModel) {
    // A building in the middle of a model change has none for a moment.
    auto shell = Shell(3);
    EXPECT_THROW(
        shell->AddBuildingTips(kTipsModel, canvas(), gameCamera(), uiCamera(), "gua_hp", "k", 0),
        std::logic_error);
    // The failed call must not leave a half-made entry in the list.
    EXPECT_EQ(shell->buildingTipsCount(), 0u);

    auto b = MakeBuilding(1, kHouse);
    Engine::GameObject* tip =
        b->AddBuildingTips(kTipsModel, canvas(), gameCamera(), uiCamera(), "gua_hp", "k", 0);
    auto follow = tip->GetComponent<Kiv::UIFollowTarget>();
    Engine::Transform* oldJoint = follow->targetTran();
    // A null joint here would let the comparison after the model change pass for the wrong reason.
    ASSERT_TRUE(oldJoint);
    // Metamorphose swaps the model and with it the joints, so the follow target has to be looked
    // up again; otherwise the tip would keep pointing into the old model.
    b->Metamorphose(kHouse2);
    EXPECT_NE(follow->targetTran(), oldJoint);
    EXPECT_EQ(follow->targetTran(), Child(b->GetModel().get(), "gua_hp")->transform());

    Engine::WeakRef<Engine::GameObject> tipRef(tip);
    b->Destroy();
    EXPECT_EQ(b->buildingTipsCount(), 0u);
    Settle();
    EXPECT_FALSE(tipRef.get());
}

TEST_F(CharacterAttachmentsTest, LuaHangsThingsOnACharacter) {
    auto c = MakeRigged(7);
    // Names assigned without local become Lua globals, which is how the ids and the results of the
    // comparisons get back to the C++ checks below.
    RunLua(lua(), R"(
        local c = ObjectManager.Instance:GetObject(7)
        c:InitShadow("Assets/Effects/shadow.prefab")
        c:ShowShadow(true, Vector3(0, 0.1, 0))
        c:SetShadowScale(Vector3(2, 2, 2))
        c:ShowApertrue("Assets/Effects/ring_a.prefab", true)
        c:SetApertrueScale(Vector3(4, 1, 4))
        id = c:AddEffect("Assets/Effects/spark.prefab", "socket")
        c:SetEffectPosition(id, 0, 1, 0)
        c:SetEffectScale(id, 3, 3, 3)
        Kiv.B3.Base.Character.RemoveEffect(id)
        kept = c:AddEffect("Assets/Effects/spark.prefab", "")
        c:ShowBuildingEffect(2)
        c:HideAllBuildingEffect()
        c:ShowBuildingEffect(1)
        local buff = c.BuffTransform
        c:SetEffectState(false)
        local tip = c:AddBuildingTips("Assets/UI/tips/BuildTips.prefab", canvas, gameCamera,
                                      uiCamera, "gua_hp", "upgrade", 0.3)
        c:ResetBuildingTips("Assets/UI/tips/BuildTips.prefab", canvas, gameCamera, uiCamera,
                            "gua_hp", "collect", 0.3)
        sameTip = c:FindBuildingTips("upgrade") == tip
        c:SetBuildingTipsState("upgrade", false, false)
        c:SetBuildingTipsState(tip, true, false)
        c:SetAllBuildingTipsState(false, false)
        c:ClearTips(tip)
        c:ClearTips("collect")
        noTips = c:FindBuildingTips("upgrade") == nil and c:FindBuildingTips("collect") == nil
        c:AddBuildingTips("Assets/UI/tips/BuildTips.prefab", canvas, gameCamera, uiCamera,
                          "gua_hp", "again", 0.3)
        c:ClearAllTips()
        cleared = c:FindBuildingTips("again") == nil
    )");
    EXPECT_TRUE(lua().GetGlobal<bool>("sameTip"));
    EXPECT_TRUE(lua().GetGlobal<bool>("noTips"));
    EXPECT_TRUE(lua().GetGlobal<bool>("cleared"));
    // The ids pass through Lua as 64-bit integers and must come back unchanged, since they serve
    // as registry keys here.
    const auto id = lua().GetGlobal<int64_t>("id");
    const auto kept = lua().GetGlobal<int64_t>("kept");
    auto& registry = Character::_addCharacterEffects();
    EXPECT_FALSE(registry.count(id));
    ASSERT_TRUE(registry.count(kept));
    EXPECT_EQ(registry[kept]->transform()->parent(), c->transform());
    ASSERT_TRUE(c->shadow() && c->aperture());
    EXPECT_EQ(c->shadow()->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(c->aperture()->transform()->localScale(), Vector3(4, 1, 4));
    // The script shows point 2, hides everything and then shows point 1, so fx1 is the one left
    // on.
    EXPECT_TRUE(Node(*c, "body/gua_texiao01/fx1")->activeSelf());
    // The script reads c.BuffTransform before SetEffectState(false); without that lookup the
    // marker would still be active.
    EXPECT_FALSE(Node(*c, "buffs/gua_buff")->activeSelf());
}

}  // namespace
}  // namespace KivTest
