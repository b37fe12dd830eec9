// The navigation area of a location type, and the land height found once in the scene.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "world/BattleUtil.h"

namespace {

using Kiv::B3::Base::BattleUtil;

TEST(BattleUtilTest, AreaMaskByLocationType) {
    const std::pair<int, int> cases[] = {{1, 8}, {2, 16}, {0, -1}, {7, -1}, {-1, -1}};
    for (auto [type, mask] : cases) EXPECT_EQ(BattleUtil::GetAreaMaskByLocationType(type), mask);
}

TEST(BattleUtilTest, LandHeightIsLookedUpUntilFoundThenKept) {
    Engine::Runtime runtime;
    BattleUtil::Clear();
    EXPECT_FLOAT_EQ(BattleUtil::GetLandY(), 0);
    auto land = Engine::GameObject::Create("LandAreaPos");
    land->transform()->set_position({3, 2.5f, -1});
    EXPECT_FLOAT_EQ(BattleUtil::GetLandY(), 2.5f);
    land->transform()->set_position({3, 7, -1});
    EXPECT_FLOAT_EQ(BattleUtil::GetLandY(), 2.5f);
    Engine::DestroyImmediate(land.get());
    EXPECT_FLOAT_EQ(BattleUtil::GetLandY(), 2.5f);
    // After a clear a missing object keeps the last height.
    BattleUtil::Clear();
    EXPECT_FLOAT_EQ(BattleUtil::GetLandY(), 2.5f);
    BattleUtil::Clear();
}

}  // namespace
