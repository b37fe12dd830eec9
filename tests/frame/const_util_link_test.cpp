// Util reads the build switches of Const through its host entries.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "frame/Const.h"
#include "util/Util.h"

namespace {

using Kiv::Const;
using Kiv::Util;

TEST(ConstUtilLinkTest, UtilAnswersFromConst) {
    Engine::Application::Reset();
    // The switches are static and other tests read them, so their values are kept here and put
    // back at the end.
    const bool debug = Const::DebugMode, async = Const::LoadAssetsAsync, temp = Const::TempDebug;
    Const::DebugMode = false;
    // The expected address is built with CombinePath too, so this checks the chosen parts and not
    // how slashes are joined.
    EXPECT_EQ(Util::GetRemoteRootUrl(),
              Util::CombinePath({Const::WebUrl(), "release", "/android"}));
    EXPECT_FALSE(Util::IsDebugMode());
    Const::DebugMode = true;
    EXPECT_TRUE(Util::IsDebugMode());
    EXPECT_EQ(Util::GetRemoteRootUrl(), Util::CombinePath({Const::WebUrl(), "debug", "/android"}));
    EXPECT_EQ(Util::useAssetBundle(), Const::UseAssetBundle);

    // Writes the opposite of the saved value, so a call without effect would be noticed.
    Util::SetLoadingAssetAsync(!async);
    EXPECT_EQ(Const::LoadAssetsAsync, !async);
    Util::TempDebug(!temp);
    EXPECT_EQ(Const::TempDebug, !temp);
    Const::DebugMode = debug;
    Const::LoadAssetsAsync = async;
    Const::TempDebug = temp;
}

}  // namespace
