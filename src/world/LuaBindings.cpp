// The Lua face of the world folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaValue.h"
#include "engine/core/GameObject.h"
#include "world/AStar.h"
#include "world/BurningConfig.h"
#include "world/CallbackCs2LuaType.h"
#include "world/CallbackList.h"
#include "world/CallbackManager.h"
#include "world/ColliderListener.h"
#include "world/DynamicNavMeshTarget.h"
#include "world/ExplodeConfig.h"
#include "world/FanColliderListener.h"
#include "world/FightTime.h"
#include "world/ObjectBase.h"
#include "world/ObjectManager.h"
#include "world/MapNode.h"
#include "world/SceneMap.h"
#include "world/UtilWorld.h"
#include "ui/ImageAlphaFade.h"
#include "util/Util.h"

namespace {

using Kiv::B3::Base::AStar;
using Kiv::B3::Base::MapNode;
using Kiv::B3::Base::SceneMap;

// What Lua holds for a cell: the cell lives in its grid's dense array, so the handle keeps the
// grid alive; field writes go through the grid's setters, which keep its search copy in step.
struct MapNodeHandle {
    std::shared_ptr<SceneMap> map;
    // Points into the map's own storage, so it must not be used without map beside it. It is const
    // so that a write has to take the setter route. The field readers below dereference it
    // unchecked, so a handle given to Lua has to come from GetCell.
    const MapNode* cell = nullptr;
};

// A cell that Get does not find gives nullopt, so a handle made here has a cell. shared_from_this
// needs the map to be owned by a shared_ptr already; a map held by value would not do.
std::optional<MapNodeHandle> GetCell(SceneMap& map, int32_t x, int32_t y) {
    const MapNode* cell = map.Get(x, y);
    if (!cell) return std::nullopt;
    return MapNodeHandle{std::static_pointer_cast<SceneMap>(map.shared_from_this()), cell};
}

// MapColor holds plain int32_t constants, while LuaEnum is given an enum type, so the codes are
// restated here from the same constants: red stays 1004. A colour added to MapColor reaches Lua
// when it is added here and to the name list in the binding.
enum class MapColorCode : int32_t {
    black = Kiv::B3::Base::MapColor::black,
    gray = Kiv::B3::Base::MapColor::gray,
    white = Kiv::B3::Base::MapColor::white,
    red = Kiv::B3::Base::MapColor::red,
    green = Kiv::B3::Base::MapColor::green,
};

template <class V>
auto CellField(V MapNode::*field) {
    // The cell is read at each call, so a handle shows the present state and not the state when it
    // was made. The lambda returns by value, so the caller receives a copy.
    return [field](const MapNodeHandle& h) { return h.cell->*field; };
}
// Turns a setter of the shape void(x, y, value) into one that takes a handle and a value. V comes
// from the setter's last parameter; a setter that returns something or is const does not match.
template <class V>
auto CellSetter(void (SceneMap::*set)(int32_t, int32_t, V)) {
    // The cell supplies its own coordinates: for a cell with x 3 and y 7, setting weight to 5
    // calls SetWeight(3, 7, 5). That is why x and y must stay the cell's true place. get() is
    // needed because shared_ptr has no ->* operator.
    return [set](MapNodeHandle& h, V value) { (h.map.get()->*set)(h.cell->x, h.cell->y, value); };
}

}  // namespace

namespace {
void BindWorldObjects(Engine::LuaState& lua);
}

// Binds the grid and the path search itself and leaves the objects, clock and callbacks to
// BindWorldObjects. The fade is given the address of FightTime::deltaTime, not its value, so it
// reads the clock at the moment it asks and not as it stood at binding time.
KIV_LUA_BINDINGS(world) {
    using Engine::LuaClass;
    // The ui library cannot see the battle clock; its battle-time fade reads it through this.
    Kiv::ImageAlphaFade::BattleDeltaTime() = &FightTime::deltaTime;
    BindWorldObjects(lua);

    Engine::LuaEnum<MapColorCode>(lua, "Kiv.B3.Base.MapColor",
                                  {{"black", MapColorCode::black},
                                   {"gray", MapColorCode::gray},
                                   {"white", MapColorCode::white},
                                   {"red", MapColorCode::red},
                                   {"green", MapColorCode::green}});

    // x and y are the cell's place in the grid, so they read only.
    LuaClass<MapNodeHandle>(lua, "Kiv.B3.Base.MapNode")
        .Property("color", CellField(&MapNode::color), CellSetter(&SceneMap::SetColor))
        .Property("weight", CellField(&MapNode::weight), CellSetter(&SceneMap::SetWeight))
        .Property("buildingId", CellField(&MapNode::buildingId),
                  CellSetter(&SceneMap::SetBuildingId))
        .Property("buildingLevel", CellField(&MapNode::buildingLevel),
                  CellSetter(&SceneMap::SetBuildingLevel))
        .Property("objectCount", CellField(&MapNode::objectCount),
                  CellSetter(&SceneMap::SetObjectCount))
        .Property("buildingHpPercent", CellField(&MapNode::buildingHpPercent),
                  CellSetter(&SceneMap::SetBuildingHpPercent))
        .Property("x", CellField(&MapNode::x))
        .Property("y", CellField(&MapNode::y))
        .Meta("__eq",
              [](const MapNodeHandle& a, const MapNodeHandle& b) { return a.cell == b.cell; });

    // The setters taken by coordinates are the same ones that the MapNode properties use. Get is
    // bound to the free GetCell and not to the member of the same name, so that a script holding
    // one cell also holds its map.
    LuaClass<SceneMap>(lua, "Kiv.B3.Base.SceneMap")
        .Constructor<>()
        .Constant("kLength", SceneMap::kLength)
        .Constant("kWidth", SceneMap::kWidth)
        .Method("SetDefaultValue", &SceneMap::SetDefaultValue)
        .Method("Set", &SceneMap::Set)
        .Method("SetColor", &SceneMap::SetColor)
        .Method("SetWeight", &SceneMap::SetWeight)
        .Method("SetBuildingId", &SceneMap::SetBuildingId)
        .Method("SetBuildingLevel", &SceneMap::SetBuildingLevel)
        .Method("SetObjectCount", &SceneMap::SetObjectCount)
        .Method("SetBuildingHpPercent", &SceneMap::SetBuildingHpPercent)
        .Method("Get", GetCell);

    LuaClass<AStar>(lua, "Kiv.B3.Base.AStar")
        .Constructor<int32_t>()
        .Method("SetMap", &AStar::SetMap)
        .Method("SetGoal", &AStar::SetGoal)
        .Method("SetAttackRange", &AStar::SetAttackRange)
        .Method("SetAreaWeightCoeff", &AStar::SetAreaWeightCoeff)
        // A table of numbers; nil sets an empty one, so a search onto a wall fails. Every query
        // sets it, so it is read into one kept buffer rather than a new vector each time.
        .RawMethod("SetWallFixedValue",
                   [](lua_State* L) {
                       const auto self = Engine::LuaStack<AStar>::Get(L, 1);
                       // Kept for the life of the thread, so its capacity carries over between
                       // calls. All AStar objects on the thread share it, so its contents stand
                       // only until the next call here.
                       thread_local std::vector<double> values;
                       Engine::LuaStack<std::vector<double>>::GetInto(L, 2, values);
                       static_cast<AStar&>(self).SetWallFixedValue(values);
                       // The count of results left on the stack for Lua; the method answers none.
                       return 0;
                   })
        .Method("SetHpPercent", &AStar::SetHpPercent)
        .Method("SetMinWallValue", &AStar::SetMinWallValue)
        .Method("SetSearchIsXY4", &AStar::SetSearchIsXY4)
        .Method("WeightNeedAddNear", &AStar::WeightNeedAddNear)
        .Method("AddStart", &AStar::AddStart)
        .Method("AddStartRadius", &AStar::AddStartRadius)
        .Method("AddStartPath", &AStar::AddStartPath)
        .Method("Search", &AStar::Search)
        .Method("Clear", &AStar::Clear);
}

// ---- world objects, the battle clock and the event channel ----------------------------------

namespace {

using Kiv::B3::Base::BurningConfig;
using Kiv::B3::Base::CallbackCs2LuaType;
using Kiv::B3::Base::CallbackList;
using Kiv::B3::Base::CallbackManager;
using Kiv::B3::Base::ExplodeConfig;
using Kiv::B3::Base::ObjectBase;
using Kiv::B3::Base::ObjectManager;

// Lua holds the process-wide singletons through these empty handles, so that nothing copies them.
struct ObjectManagerRef {};
// Has no state: the bound methods ignore the handle and ask for the singleton at each call, so two
// handles are interchangeable.
struct CallbackManagerRef {};
struct FightTimeRef {};

ObjectManager& OM() {
    return ObjectManager::Instance();
}

void BindWorldObjects(Engine::LuaState& lua) {
    using Engine::LuaClass;
    // CreateObject looks a type up by name in the registry, so the names must be there before a
    // script can ask. The work is guarded to run once, so binding a second Lua state repeats
    // nothing.
    ObjectManager::RegisterTypes();

    std::vector<std::pair<std::string, double>> ids;
    // Each name gets its position in kAnimationIDNames: the first is 0, the second 1. The order of
    // that array therefore fixes the numbers scripts see, and inserting a name in the middle
    // shifts those after it.
    for (size_t i = 0; i < std::size(Kiv::kAnimationIDNames); ++i)
        ids.emplace_back(Kiv::kAnimationIDNames[i], static_cast<double>(i));
    Engine::LuaDetail::PushEnumTable(lua, "AnimationID", ids);

    Engine::LuaEnum<CallbackCs2LuaType>(lua, "Kiv.B3.Base.CallbackCs2LuaType",
                                        {{"OnHitAction", CallbackCs2LuaType::OnHitAction},
                                         {"OnEndAction", CallbackCs2LuaType::OnEndAction},
                                         {"OnFinishAction", CallbackCs2LuaType::OnFinishAction},
                                         {"DeleteObject", CallbackCs2LuaType::DeleteObject},
                                         {"OnGotoEnd", CallbackCs2LuaType::OnGotoEnd},
                                         {"OnEffectAction", CallbackCs2LuaType::OnEffectAction}});

    // The properties are functions run at each read, so a script sees the clock as it is then.
    // frameCount becomes a double, which holds whole numbers exactly up to 2^53.
    LuaClass<FightTimeRef>(lua, "FightTime")
        .StaticProperty("deltaTime", [] { return FightTime::deltaTime(); })
        .StaticProperty("frameCount", [] { return static_cast<double>(FightTime::frameCount()); });

    LuaClass<CallbackList>(lua, "Kiv.B3.Base.CallbackList")
        .Constructor<>()
        .Property("objectId", &CallbackList::objectId)
        .Property("callbackId", &CallbackList::callbackId)
        .Property("parameters", &CallbackList::parameters)
        .Method("Clear", &CallbackList::Clear);

    // The static property here is spelled instance, with a small i, while ObjectManager's is
    // Instance; Lua names are case sensitive, so scripts must follow each spelling.
    LuaClass<CallbackManagerRef>(lua, "Kiv.B3.Base.CallbackManager")
        .StaticProperty("instance", [] { return CallbackManagerRef{}; })
        .Method("AddCallBackItem",
                [](CallbackManagerRef&, const CallbackList& cb) {
                    CallbackManager::instance().AddCallBackItem(cb);
                })
        .Method("GetCallbackList",
                [](CallbackManagerRef&) { return CallbackManager::instance().GetCallbackList(); })
        .Method("Clear", [](CallbackManagerRef&) { CallbackManager::instance().Clear(); });

    // No constructor is bound; scripts get these from GetExplodeConfig. The two lists run in
    // parallel: entry n of hpList belongs with entry n of pathList.
    LuaClass<ExplodeConfig>(lua, "Kiv.B3.Base.ExplodeConfig")
        .Property("hpList", &ExplodeConfig::hpList)
        .Property("pathList", &ExplodeConfig::pathList);
    LuaClass<BurningConfig>(lua, "Kiv.B3.Base.BurningConfig")
        .Property("percent", &BurningConfig::percent)
        .Property("path", &BurningConfig::path);

    // Pointers to virtual members still dispatch on the real type, so Hide on a derived object
    // runs its override. Goto needs a lambda because ObjectBase has two overloads and a bare
    // member pointer would be ambiguous; this one picks the virtual that takes a destination and a
    // range. No constructor is bound: objects come from CreateObject and are registered by Init.
    LuaClass<ObjectBase>(lua, "Kiv.B3.Base.ObjectBase")
        .Method("Init", &ObjectBase::Init)
        .Method("Reset", &ObjectBase::Reset)
        .Method("IsCharacter", &ObjectBase::IsCharacter)
        .Method("PlayAnimation", &ObjectBase::PlayAnimation)
        .Method("Goto", [](ObjectBase& o, const Engine::Vector3& dest,
                           float range) { o.Goto(dest, range); })
        .Method("Rotateto", &ObjectBase::Rotateto)
        .Method("Hide", &ObjectBase::Hide)
        .Method("LeaveScene", &ObjectBase::LeaveScene)
        .Method("Destroy", &ObjectBase::Destroy)
        .Method("AddAttachObject", &ObjectBase::AddAttachObject)
        .Method("SyncTransformInfo", &ObjectBase::SyncTransformInfo)
        .Method("GetSelectObjectList", &ObjectBase::GetSelectObjectList)
        .Method("GetId", &ObjectBase::GetId)
        .Method("GetPosition", &ObjectBase::GetPosition)
        .Method("SetPosition", &ObjectBase::SetPosition)
        .Method("SetUseInstancing", &ObjectBase::SetUseInstancing)
        .Method("GetUseInstancing", &ObjectBase::GetUseInstancing);

    // Lua sees the listed holders that still exist; Collect answers the given list (or a new
    // one) with the sources appended.
    using Kiv::B3::Base::DynamicNavMeshTarget;
    LuaClass<DynamicNavMeshTarget>(lua, "Kiv.B3.Base.DynamicNavMeshTarget")
        .Base<Engine::Behaviour>()
        .StaticProperty("m_Meshes",
                        [] {
                            std::vector<std::shared_ptr<Engine::MeshFilter>> live;
                            // The entries are weak references. lock gives a strong one or null in
                            // a single step, so a holder that has gone is left out and one that is
                            // listed stays alive while the result does. The list is built anew at
                            // each read.
                            for (const auto& entry : DynamicNavMeshTarget::m_Meshes)
                                if (auto holder = entry.lock()) live.push_back(holder);
                            return live;
                        })
        .StaticMethod(
            "Collect", [](std::optional<std::vector<Engine::NavMeshBuildSource>> sources) {
                // The argument is a vector of its own, so its elements can be moved out instead of
                // copied. Collect then appends to this C++ vector, so a script must take the
                // returned list: with 2 sources given and 3 found it holds 5.
                std::vector<Engine::NavMeshBuildSource> out =
                    sources ? std::move(*sources) : std::vector<Engine::NavMeshBuildSource>();
                DynamicNavMeshTarget::Collect(out);
                return out;
            });

    // Lua sets a function (or nil); read, a callback answers whether one is set.
    using Kiv::B3::Base::ColliderListener;
    // Makes the getter and setter for one delegate field, so that the three events share one body.
    // Both lambdas capture the member pointer by value, so they stay valid after this function
    // ends.
    auto listener = [](Kiv::Util::VoidDelegateXArgs ColliderListener::*field) {
        return std::make_pair(
            [field](ColliderListener& l) { return static_cast<bool>(l.*field); },
            [field](ColliderListener& l, const std::optional<Engine::LuaFunction>& fn) {
                // Assignment replaces the former function, so a field holds one Lua listener at a
                // time. nil leaves the delegate empty, and the getter then answers false.
                l.*field = fn ? Engine::LuaSpreadArgs(*fn) : nullptr;
            });
    };
    auto enter = listener(&ColliderListener::_onTriggerEnterListener);
    auto exit = listener(&ColliderListener::_onTriggerExitListener);
    auto stay = listener(&ColliderListener::_onTriggerStayListener);
    LuaClass<ColliderListener>(lua, "Kiv.B3.Base.ColliderListener")
        .Base<Engine::Behaviour>()
        .Property("_onTriggerEnterListener", enter.first, enter.second)
        .Property("_onTriggerExitListener", exit.first, exit.second)
        .Property("_onTriggerStayListener", stay.first, stay.second);
    using Kiv::B3::Base::FanColliderListener;
    LuaClass<FanColliderListener>(lua, "Kiv.B3.Base.FanColliderListener")
        .Base<ColliderListener>()
        .Property("angle", &FanColliderListener::angle)
        .Property("radius", &FanColliderListener::radius);

    using M = ObjectManagerRef;
    // Each method forwards to the singleton, and exceptions from ObjectManager pass through these
    // lambdas uncaught. Registering is separate from creating: CreateObject returns an object that
    // GetObject cannot find under its new id until Init has run.
    LuaClass<ObjectManagerRef>(lua, "Kiv.B3.Base.ObjectManager")
        .StaticProperty("Instance", [] { return ObjectManagerRef{}; })
        .Method("CreateObject",
                [](M&, const std::string& objId, const std::string& objType) {
                    return OM().CreateObject(objId, objType);
                })
        .Method("AddObject",
                [](M&, const std::shared_ptr<ObjectBase>& obj) { OM().AddObject(obj); })
        .Method("GetObject", [](M&, int32_t id) { return OM().GetObject(id); })
        .Method("RemoveObject", [](M&, int32_t id) { return OM().RemoveObject(id); })
        .Method("DestroyObject",
                [](M&, const std::shared_ptr<ObjectBase>& obj) { OM().DestroyObject(obj); })
        .Method("GetObjectList", [](M&) { return OM().GetObjectList(); })
        .Method("Clear", [](M&) { OM().Clear(); })
        .Method("ClearVideo", [](M&) { OM().ClearVideo(); })
        .Method("GetRuinGameObject", [](M&) { return OM().GetRuinGameObject(); })
        .Method("AddRuinObject",
                [](M&, const std::shared_ptr<Engine::GameObject>& go) { OM().AddRuinObject(go); })
        .Method(
            "RemoveRuinObject",
            [](M&, const std::shared_ptr<Engine::GameObject>& go) { OM().RemoveRuinObject(go); })
        .Method("AddExplodeConfigOneItem",
                [](M&, const std::string& key, const std::string& path, int32_t hp) {
                    OM().AddExplodeConfigOneItem(key, path, hp);
                })
        .Method("GetExplodeConfig",
                [](M&, const std::string& key) { return OM().GetExplodeConfig(key); })
        .Method("AddBurningEffect",
                [](M&, const std::string& key, int32_t hp, const std::string& path) {
                    // Here hp comes before path, while AddExplodeConfigOneItem takes path before
                    // hp; scripts must keep to each order.
                    OM().AddBurningEffect(key, hp, path);
                })
        .Method("GetBurningConfig",
                [](M&, const std::string& key) { return OM().GetBurningConfig(key); })
        .Method("AddDamageEffect",
                [](M&, const std::string& k, const std::string& p) { OM().AddDamageEffect(k, p); })
        .Method("GetDamageEffect", [](M&, const std::string& k) { return OM().GetDamageEffect(k); })
        .Method("AddExplodeEffect",
                [](M&, const std::string& k, const std::string& p) { OM().AddExplodeEffect(k, p); })
        .Method("GetExplodeEffect",
                [](M&, const std::string& k) { return OM().GetExplodeEffect(k); })
        .Method("AddAnimationEffect", [](M&, const std::string& k,
                                         const std::string& p) { OM().AddAnimationEffect(k, p); })
        .Method("GetAnimationEffect",
                [](M&, const std::string& k) { return OM().GetAnimationEffect(k); });
}

}  // namespace

// Util's world commands by id, the crowd-animation switch and the animation enums.
KIV_LUA_BINDINGS(world_util) {
    using Kiv::UtilWorld;
    // These are static functions, so scripts call them with a dot and no object. They are
    // implemented in UtilWorld, though Lua sees them under Util.
    Engine::LuaClass<Kiv::Util>(lua, "Util")
        .StaticMethod("SetPosition", &UtilWorld::SetPosition)
        .StaticMethod("PlayAnimation", &UtilWorld::PlayAnimation)
        .StaticMethod("ActionPartRotateTo", &UtilWorld::ActionPartRotateTo)
        .StaticMethod("CheckObjectUseHerdAnimation", &UtilWorld::CheckObjectUseHerdAnimation)
        .StaticMethod("GetHerdAnimationUsing", &UtilWorld::GetHerdAnimationUsing)
        .StaticMethod("SetHerdAnimationUsing", &UtilWorld::SetHerdAnimationUsing)
        .StaticMethod("GetAnimationIDArray", &UtilWorld::GetAnimationIDArray)
        .StaticMethod("GetAnimEventsTypeArray", &UtilWorld::GetAnimEventsTypeArray);
}
