// The Lua face of the world folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "world/AStar.h"
#include "world/MapNode.h"
#include "world/SceneMap.h"

namespace {

using Kiv::B3::Base::AStar;
using Kiv::B3::Base::MapNode;
using Kiv::B3::Base::SceneMap;

// What Lua holds for a cell: the cell lives in its grid's dense array, so the handle keeps the
// grid alive, and field writes go straight into the grid.
struct MapNodeHandle {
    std::shared_ptr<SceneMap> map;
    MapNode* cell = nullptr;
};

std::optional<MapNodeHandle> GetCell(SceneMap& map, int32_t x, int32_t y) {
    MapNode* cell = map.Get(x, y);
    if (!cell) return std::nullopt;
    return MapNodeHandle{std::static_pointer_cast<SceneMap>(map.shared_from_this()), cell};
}

enum class MapColorCode : int32_t {
    black = Kiv::B3::Base::MapColor::black,
    gray = Kiv::B3::Base::MapColor::gray,
    white = Kiv::B3::Base::MapColor::white,
    red = Kiv::B3::Base::MapColor::red,
    green = Kiv::B3::Base::MapColor::green,
};

template <class V>
auto CellField(V MapNode::*field) {
    return [field](const MapNodeHandle& h) { return h.cell->*field; };
}
template <class V>
auto CellSetter(V MapNode::*field) {
    return [field](MapNodeHandle& h, V value) { h.cell->*field = value; };
}

}  // namespace

KIV_LUA_BINDINGS(world) {
    using Engine::LuaClass;

    Engine::LuaEnum<MapColorCode>(lua, "Kiv.B3.Base.MapColor",
                                  {{"black", MapColorCode::black},
                                   {"gray", MapColorCode::gray},
                                   {"white", MapColorCode::white},
                                   {"red", MapColorCode::red},
                                   {"green", MapColorCode::green}});

    // x and y are the cell's place in the grid, so they read only.
    LuaClass<MapNodeHandle>(lua, "Kiv.B3.Base.MapNode")
        .Property("color", CellField(&MapNode::color), CellSetter(&MapNode::color))
        .Property("weight", CellField(&MapNode::weight), CellSetter(&MapNode::weight))
        .Property("buildingId", CellField(&MapNode::buildingId), CellSetter(&MapNode::buildingId))
        .Property("buildingLevel", CellField(&MapNode::buildingLevel),
                  CellSetter(&MapNode::buildingLevel))
        .Property("objectCount", CellField(&MapNode::objectCount),
                  CellSetter(&MapNode::objectCount))
        .Property("buildingHpPercent", CellField(&MapNode::buildingHpPercent),
                  CellSetter(&MapNode::buildingHpPercent))
        .Property("x", CellField(&MapNode::x))
        .Property("y", CellField(&MapNode::y))
        .Meta("__eq",
              [](const MapNodeHandle& a, const MapNodeHandle& b) { return a.cell == b.cell; });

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
        // A table of numbers; nil leaves no table, so a search onto a wall fails.
        .Method("SetWallFixedValue",
                [](AStar& a, const std::optional<std::vector<double>>& values) {
                    a.SetWallFixedValue(values ? std::span<const double>(*values)
                                               : std::span<const double>());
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
