// The frame's Lua-facing classes: the state machine and its blackboard, the service locator, the
// shared settings, the entry component and the layer and tag names.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/LuaAny.h"
#include "engine/lua/LuaClass.h"
#include "frame/GameManager.h"
#include "frame/Global.h"
#include "frame/GlobalSettings.h"
#include "frame/LayerName.h"
#include "frame/Tag.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"

namespace Kiv {

namespace {

using Creator::FSM::Blackboard;
using Creator::FSM::BlackboardUpdateType;
using Creator::FSM::Machine;
using Creator::FSM::Predicate;
using Engine::LuaAny;
using Engine::LuaStack;

// A blackboard value as Lua sees it: engine objects as handles, numbers, text, bools, and what
// Lua stored itself.
void PushAny(lua_State* L, const std::any& v) {
    using ObjectPtr = std::shared_ptr<Engine::Object>;
    // An empty value becomes nil, so from the value alone Lua cannot tell it from a type that has
    // no Lua form.
    if (!v.has_value()) return lua_pushnil(L);
    // any_cast matches the exact stored type and follows no inheritance. An engine object must
    // therefore be held as shared_ptr<Object> to be recognised here.
    if (auto* o = std::any_cast<ObjectPtr>(&v)) return LuaStack<ObjectPtr>::Push(L, *o);
    // Pushed with its length, so zero bytes inside the text survive.
    if (auto* s = std::any_cast<std::string>(&v))
        return (void)lua_pushlstring(L, s->data(), s->size());
    if (auto* b = std::any_cast<bool>(&v)) return lua_pushboolean(L, *b);
    if (auto* d = std::any_cast<double>(&v)) return lua_pushnumber(L, *d);
    if (auto* f = std::any_cast<float>(&v)) return lua_pushnumber(L, *f);
    if (auto* i = std::any_cast<int>(&v)) return lua_pushnumber(L, *i);
    // A double holds whole numbers exactly up to 2^53: 9007199254740993 arrives in Lua as
    // 9007199254740992.
    if (auto* i = std::any_cast<int64_t>(&v)) return lua_pushnumber(L, double(*i));
    // Tables, functions and other values that AnyFromLua wrapped come back out through this case.
    if (auto* a = std::any_cast<LuaAny>(&v)) return a->Push(L);
    // A C++ value Lua has no form for.
    lua_pushnil(L);
}

// Covers the same types as PushAny but returns a value that can sit in a vector, without touching
// the Lua stack. A type added to one of the two functions has to be added to the other, or a
// single read and the Values list will disagree.
LuaAny ToLuaAny(const std::any& v) {
    using ObjectPtr = std::shared_ptr<Engine::Object>;
    if (auto* o = std::any_cast<ObjectPtr>(&v)) return LuaAny::From(*o);
    if (auto* s = std::any_cast<std::string>(&v)) return LuaAny(*s);
    if (auto* b = std::any_cast<bool>(&v)) return LuaAny(*b);
    if (auto* d = std::any_cast<double>(&v)) return LuaAny(*d);
    if (auto* f = std::any_cast<float>(&v)) return LuaAny(double(*f));
    if (auto* i = std::any_cast<int>(&v)) return LuaAny(*i);
    if (auto* i = std::any_cast<int64_t>(&v)) return LuaAny(*i);
    if (auto* a = std::any_cast<LuaAny>(&v)) return *a;
    // An unsupported type gives an empty LuaAny, the counterpart of the nil that PushAny pushes.
    return {};
}

// The inverse of PushAny, used wherever a script hands a value to the blackboard. What it stores
// decides which any_cast succeeds later, so its types must stay among those PushAny and ToLuaAny
// know.
std::any AnyFromLua(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        // An omitted argument and an explicit nil both give an empty any.
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return bool(lua_toboolean(L, idx));
        case LUA_TNUMBER:
            // Every number is stored as a double, even a whole one: a 3 written by Lua is held as
            // 3.0 and not as an int.
            return double(lua_tonumber(L, idx));
        case LUA_TSTRING: {
            size_t n = 0;
            // The switch has already established a real string, so lua_tolstring converts nothing
            // in place. The bytes are copied because Lua may free its own once the string is no
            // longer referenced.
            const char* s = lua_tolstring(L, idx, &n);
            return std::string(s, n);
        }
        default:
            break;
    }
    using ObjectPtr = std::shared_ptr<Engine::Object>;
    // An engine object is unwrapped into the pointer type that PushAny tests first, so C++ code
    // can read what a script stored. The type check keeps other userdata out of Get.
    if (lua_isuserdata(L, idx) && LuaStack<ObjectPtr>::Is(L, idx))
        return LuaStack<ObjectPtr>::Get(L, idx);
    // Whatever C++ has no plain type for, such as a table or a function, is kept as a Lua value
    // and can be given back unchanged.
    return LuaAny::FromStack(L, idx);
}

Blackboard& SelfBlackboard(lua_State* L) {
    auto bb = LuaStack<std::shared_ptr<Blackboard>>::Get(L, 1);
    // luaL_error does not return, so the dereference below is reached only with a live pointer.
    if (!bb) luaL_error(L, "Blackboard: call with ':' on a live blackboard");
    // The reference outlasts the local pointer, so another owner must keep the blackboard alive
    // while the caller uses it.
    return *bb;
}

std::string NameArg(lua_State* L, int idx) {
    return LuaStack<std::string>::Get(L, idx);
}

// A Lua function as a guard: equal to every other guard made from the same function.
Predicate LuaPredicate(lua_State* L, int idx) {
    // No guard gives an empty Predicate, so scripts can leave out the fourth argument of
    // AddTransition.
    if (lua_isnoneornil(L, idx)) return {};
    if (lua_type(L, idx) != LUA_TFUNCTION)
        luaL_error(L, "AddTransition: the guard must be a function or nil");
    // Wrapping the same function twice makes two separate closures that cannot be compared, so the
    // address of the Lua function is passed along as the identity.
    const void* identity = lua_topointer(L, idx);
    auto fn = LuaStack<Engine::LuaFunction>::Get(L, idx);
    // The generation goes with the address, so that an address alone does not decide whether two
    // guards are the same.
    uint64_t generation = fn.generation();
    return Predicate::WithIdentity(
        [fn](Machine& m) { return fn.Call<bool>(&m); },
        reinterpret_cast<const void*>(static_cast<uintptr_t>(generation)), identity);
}

// CurState / LastState: a machine serving as a state is its handle; any other state its key.
LuaAny StateForLua(const std::shared_ptr<Creator::FSM::IState>& s) {
    // No state gives an empty value, for instance when there is no last state yet.
    if (!s) return {};
    // Tested before the key because a machine also has a hash code and would otherwise reach Lua
    // as a bare number.
    if (auto m = std::dynamic_pointer_cast<Machine>(s)) return LuaAny::From(m);
    return LuaAny(s->GetHashCode());
}

// Accepts the two forms that StateForLua gives out, so a script can pass CurState straight back as
// an end of a transition. A machine is reduced to its hash code, which is the key used for it.
int StateKeyArg(lua_State* L, int idx) {
    // lua_type looks at the real type, so the text "5" is not taken as a key and goes on to the
    // machine lookup.
    if (lua_type(L, idx) == LUA_TNUMBER) return LuaStack<int>::Get(L, idx);
    auto m = LuaStack<std::shared_ptr<Machine>>::Get(L, idx);
    if (!m) luaL_error(L, "AddTransition: a state key or a machine expected");
    return m->GetHashCode();
}

// Exposes the blackboard, its update kinds and the machine. Methods whose arguments or results can
// be of any type work on the Lua stack directly, through AnyFromLua and PushAny; those with fixed
// types leave the conversion to the binding layer. A raw method returns the number of results it
// has pushed.
void BindStateMachine(Engine::LuaState& lua) {
    Engine::LuaClass<Blackboard>(lua, "Creator.FSM.Blackboard")
        .Constructor<>()
        .StaticRawMethod("AddData",
                         [](lua_State* L) {
                             // Slot 1 is the blackboard itself, 2 the name and 3 the value. The
                             // slots are fixed positions and nothing is popped, so the order in
                             // which the arguments are evaluated does not matter.
                             SelfBlackboard(L).AddData(NameArg(L, 2), AnyFromLua(L, 3));
                             return 0;
                         })
        .Method("HasData",
                [](const Blackboard& b, const std::string& name) { return b.HasData(name); })
        .StaticRawMethod("RemoveData",
                         [](lua_State* L) {
                             // The removed value is handed to the script, which can take and
                             // delete an entry in one call.
                             PushAny(L, SelfBlackboard(L).RemoveData(NameArg(L, 2)));
                             return 1;
                         })
        .Method("HasDatas", &Blackboard::HasDatas)
        .Property(
            "UpdateEvent", [](const Blackboard& b) { return b.UpdateEvent; },
            [](Blackboard& b, Creator::FSM::BlackboardUpdateEvent e) {
                // Assignment replaces the whole event object; the getter returns a copy of it.
                b.UpdateEvent = std::move(e);
            })
        // The dictionary underneath.
        .StaticRawMethod("Add",
                         [](lua_State* L) {
                             SelfBlackboard(L).Add(NameArg(L, 2), AnyFromLua(L, 3));
                             return 0;
                         })
        .Method("Clear", &Blackboard::Clear)
        .Method("ContainsKey",
                [](const Blackboard& b, const std::string& name) { return b.ContainsKey(name); })
        .StaticRawMethod("ContainsValue",
                         [](lua_State* L) {
                             // The searched value goes through the same conversion as a stored
                             // one, so a number is looked for as a double.
                             lua_pushboolean(L, SelfBlackboard(L).ContainsValue(AnyFromLua(L, 2)));
                             return 1;
                         })
        .Method("Remove", [](Blackboard& b, const std::string& name) { return b.Remove(name); })
        .StaticRawMethod("TryGetValue",
                         [](lua_State* L) {
                             std::any out;
                             bool found = SelfBlackboard(L).TryGetValue(NameArg(L, 2), out);
                             // Two results, the flag and then the value: an entry that holds
                             // nothing reads as true, nil, which the value alone could not show.
                             lua_pushboolean(L, found);
                             PushAny(L, out);
                             return 2;
                         })
        .StaticRawMethod("get_Item",
                         [](lua_State* L) {
                             PushAny(L, SelfBlackboard(L)[NameArg(L, 2)]);
                             return 1;
                         })
        .StaticRawMethod("set_Item",
                         [](lua_State* L) {
                             // Writes through Set, whereas the Add method above calls the
                             // blackboard's Add.
                             SelfBlackboard(L).Set(NameArg(L, 2), AnyFromLua(L, 3));
                             return 0;
                         })
        .Property("Count", [](const Blackboard& b) { return int(b.Count()); })
        .Property("Keys", [](const Blackboard& b) { return b.Keys(); })
        .Property("Values", [](const Blackboard& b) {
            // The list is a snapshot built on each read; changing it in Lua does not change the
            // blackboard. A value without a Lua form still takes its place as an empty element.
            std::vector<LuaAny> out;
            for (const auto& v : b.Values()) out.push_back(ToLuaAny(v));
            return out;
        });
    Engine::LuaEnum<BlackboardUpdateType>(lua, "Creator.FSM.BlackboardUpdateType",
                                          {{"Add", BlackboardUpdateType::Add},
                                           {"Remove", BlackboardUpdateType::Remove},
                                           {"Modify", BlackboardUpdateType::Modify}});

    Engine::LuaClass<Machine>(lua, "Creator.FSM.Machine")
        .Constructor<>()
        .StaticRawMethod(
            "AddTransition",
            [](lua_State* L) {
                auto m = LuaStack<std::shared_ptr<Machine>>::Get(L, 1);
                // Checked first, so a call with '.' in place of ':' gets this message and not one
                // about a state key.
                if (!m) return luaL_error(L, "AddTransition: call with ':' on a live machine");
                // Both ends may be a number or a machine, in any mix, and the guard may be left
                // out.
                m->AddTransition(StateKeyArg(L, 2), StateKeyArg(L, 3), LuaPredicate(L, 4));
                // Returns the machine itself, so calls can be chained: m:AddTransition(1,
                // 2):AddTransition(2, 3).
                lua_pushvalue(L, 1);
                return 1;
            })
        .Method("CheckBit64", &Machine::CheckBit64)
        .Method("Enter", [](Machine& m, Machine* controler) { m.Enter(controler); })
        .Method("Exit", [](Machine& m, Machine* controler) { m.Exit(controler); })
        .Method("Update", [](Machine& m, Machine* controler) { m.Update(controler); })
        .Method("GetBool", [](const Machine& m, const std::string& n,
                              std::optional<bool> d) { return m.GetBool(n, d.value_or(false)); })
        .Method("GetInteger", [](const Machine& m, const std::string& n,
                                 std::optional<int> d) { return m.GetInteger(n, d.value_or(0)); })
        .Method("GetFloat", [](const Machine& m, const std::string& n,
                               std::optional<float> d) { return m.GetFloat(n, d.value_or(0)); })
        .Method("GetString",
                [](const Machine& m, const std::string& n, std::optional<std::string> d) {
                    // A default left out by the script becomes empty text, as the getters above
                    // fall back to false and 0.
                    return m.GetString(n, d.value_or(std::string()));
                })
        .Method("GetTrigger",
                [](const Machine& m, const std::string& n) { return m.GetTrigger(n); })
        .Method("GetEntryPoint", &Machine::GetEntryPoint)
        .Method("RemoveState", [](Machine& m, int key) { m.RemoveState(key); })
        .Method("SetBool", &Machine::SetBool)
        .Method("SetEntryPoint", [](Machine& m, int key) { m.SetEntryPoint(key); })
        .Method("SetFloat", &Machine::SetFloat)
        .Method("SetInteger", &Machine::SetInteger)
        .Method("SetProcess", &Machine::SetProcess)
        .Method("SetString", &Machine::SetString)
        .Method("SetTrigger", &Machine::SetTrigger)
        .Property("Blackboard", [](const Machine& m) { return m.BlackboardPtr(); })
        .Property("CurState", [](const Machine& m) { return StateForLua(m.CurState()); })
        .Property("LastState", [](const Machine& m) { return StateForLua(m.LastState()); });
}

// Exposes the service locator, the shared tables and settings, the entry component and the name
// constants. Apart from the entry component, these are used through static members, so scripts
// need no instance.
void BindLocatorAndSettings(Engine::LuaState& lua) {
    using Slot = ioo::Slot;
    // Makes a getter for one slot, and the next lambda makes the matching setter. The slot is
    // captured by value because the returned function outlives this call.
    auto slot = [](Slot s) { return [s]() { return ioo::Get(s); }; };
    auto setter = [](Slot s) {
        return [s](std::shared_ptr<Engine::Object> o) { ioo::Set(s, std::move(o)); };
    };
    // Entries given only a getter, such as gameManager, MainCamera, MainUI and guiCamera, have no
    // setter for scripts to call.
    Engine::LuaClass<ioo>(lua, "ioo")
        .Constructor<>()
        .StaticProperty("manager", &ioo::manager, &ioo::set_manager)
        .StaticProperty("gameManager", &ioo::gameManager)
        .StaticProperty("mainCameraGo", &ioo::mainCameraGo, &ioo::set_mainCameraGo)
        .StaticProperty("MainCamera", &ioo::MainCamera)
        .StaticProperty("gameControler", &ioo::gameControler, &ioo::set_gameControler)
        .StaticProperty("luaEngine", slot(Slot::luaEngine), setter(Slot::luaEngine))
        .StaticProperty("inputManager", slot(Slot::inputManager), setter(Slot::inputManager))
        .StaticProperty("languageManager", slot(Slot::languageManager),
                        setter(Slot::languageManager))
        .StaticProperty("batchManager", slot(Slot::batchManager), setter(Slot::batchManager))
        .StaticProperty("loadSceneMgr", slot(Slot::loadSceneMgr), setter(Slot::loadSceneMgr))
        .StaticProperty("resourceManager", slot(Slot::resourceManager),
                        setter(Slot::resourceManager))
        .StaticProperty("prefabPoolManager", slot(Slot::prefabPoolManager),
                        setter(Slot::prefabPoolManager))
        .StaticProperty("audioManager", slot(Slot::audioManager), setter(Slot::audioManager))
        .StaticProperty("networkManager", slot(Slot::networkManager), setter(Slot::networkManager))
        .StaticProperty("screenshots", slot(Slot::screenshots), setter(Slot::screenshots))
        .StaticProperty("MainUI", [] { return ioo::MainUI(); })
        .StaticProperty("guiCamera", [] { return ioo::guiCamera(); });

    // ShareVars is returned by value, so a script gets a copy of the table; changes have to go
    // through AddValue, RemoveValue or ClearShareVars.
    Engine::LuaClass<Global>(lua, "Global")
        .StaticMethod("AddValue", &Global::AddValue)
        .StaticMethod("GetValue", &Global::GetValue)
        .StaticMethod("RemoveValue", &Global::RemoveValue)
        .StaticMethod("ClearShareVars", &Global::ClearShareVars)
        .StaticProperty("ShareVars", [] { return Global::ShareVars; });

    using G = GlobalSettings;
    // The plain fields are bound by address, so Lua and C++ share the same variables and an
    // assignment runs no other code. Quality and server time go through their functions, because
    // setting them also has to broadcast or record the moment.
    Engine::LuaClass<GlobalSettings>(lua, "GlobalSettings")
        .StaticField("UserName", &G::UserName)
        .StaticField("Uid", &G::Uid)
        .StaticField("Password", &G::Password)
        .StaticField("AuthType", &G::AuthType)
        .StaticField("ExtData", &G::ExtData)
        .StaticField("ServerIndex", &G::ServerIndex)
        .StaticField("IsBindPhone", &G::IsBindPhone)
        .StaticField("IsNewUser", &G::IsNewUser)
        .StaticField("IsReLogin", &G::IsReLogin)
        .StaticField("Guid", &G::Guid)
        .StaticField("IsRealName", &G::IsRealName)
        .StaticField("LoginNoNet", &G::LoginNoNet)
        .StaticField("LoginData", &G::LoginData)
        .StaticField("UpdateInfo", &G::UpdateInfo)
        .StaticField("HasSetPK", &G::HasSetPK)
        .StaticField("PushToken", &G::PushToken)
        .StaticField("ServerList", &G::ServerList)
        .StaticField("ServerMaintain", &G::ServerMaintain)
        .StaticField("LatestHostIds", &G::LatestHostIds)
        .StaticMethod("SetHighQuality", &G::SetHighQuality)
        .StaticMethod("IsHighQuality", &G::IsHighQuality)
        .StaticMethod("SetServerTm", &G::SetServerTm)
        .StaticMethod("GetServerTm", &G::GetServerTm)
        // The other spelling some scripts use for the quality flag.
        .StaticProperty("highQuality", &G::IsHighQuality, &G::SetHighQuality);

    // Only the panel and tip calls are offered to scripts; the factory, the Back key hook and the
    // type registration stay on the C++ side.
    Engine::LuaClass<GameManager>(lua, "GameManager")
        .Base<Kiv::CompTracker>()
        .Method("ShowEscapePannel", &GameManager::ShowEscapePannel)
        .Method("ShowDelayTip", &GameManager::ShowDelayTip)
        .Method("SetProcessTip", &GameManager::SetProcessTip)
        .Method("HideDelayTip", &GameManager::HideDelayTip);

    // The rows are written by hand and must follow LayerName.h. Each constant is passed as a
    // std::string, so it is bound as text and not as a raw pointer.
    Engine::LuaClass<LayerName>(lua, "LayerName")
        .Constant("kDefault", std::string(LayerName::kDefault))
        .Constant("kUI", std::string(LayerName::kUI))
        .Constant("kGround", std::string(LayerName::kGround))
        .Constant("kWall", std::string(LayerName::kWall))
        .Constant("kRTHero", std::string(LayerName::kRTHero))
        .Constant("kUnlockAreas", std::string(LayerName::kUnlockAreas))
        .Constant("kSkillPresentation", std::string(LayerName::kSkillPresentation))
        .Constant("kPlayer", std::string(LayerName::kPlayer))
        .Constant("kBroken", std::string(LayerName::kBroken))
        .Constant("kLight", std::string(LayerName::kLight))
        .Constant("kMovie", std::string(LayerName::kMovie))
        .Constant("kParticleEffect", std::string(LayerName::kParticleEffect))
        .Constant("kGlobalProjectorLayer", std::string(LayerName::kGlobalProjectorLayer))
        .Constant("kStaticObject", std::string(LayerName::kStaticObject))
        .Constant("kDynamicObject", std::string(LayerName::kDynamicObject))
        .Constant("kUnProjector", std::string(LayerName::kUnProjector));

    // Tags have a table of their own, so kPlayer and kUnlockAreas can exist here and in LayerName
    // without clashing.
    Engine::LuaClass<Tag>(lua, "Tag")
        .Constant("kUntagged", std::string(Tag::kUntagged))
        .Constant("kWarrior", std::string(Tag::kWarrior))
        .Constant("kLand", std::string(Tag::kLand))
        .Constant("kGrave", std::string(Tag::kGrave))
        .Constant("kUICamera", std::string(Tag::kUICamera))
        .Constant("kMainCamera", std::string(Tag::kMainCamera))
        .Constant("kBottomQuad", std::string(Tag::kBottomQuad))
        .Constant("kUIRoot", std::string(Tag::kUIRoot))
        .Constant("kNpc", std::string(Tag::kNpc))
        .Constant("kPlayer", std::string(Tag::kPlayer))
        .Constant("kGuide", std::string(Tag::kGuide))
        .Constant("kUnlockAreas", std::string(Tag::kUnlockAreas))
        .Constant("kUnHighLight", std::string(Tag::kUnHighLight))
        .Constant("kUIEffect", std::string(Tag::kUIEffect))
        .Constant("kObstacle", std::string(Tag::kObstacle))
        .Constant("kGameManager", std::string(Tag::kGameManager));
}

}  // namespace

// Stands outside the unnamed namespace so that the registration block below, which is at global
// scope, can call it by its qualified name.
void BindFrameCore(Engine::LuaState& lua) {
    BindStateMachine(lua);
    BindLocatorAndSettings(lua);
}

}  // namespace Kiv

// The block's body uses the Lua state under the name lua, which the macro has to supply.
KIV_LUA_BINDINGS(frame) {
    Kiv::BindFrameCore(lua);
}
