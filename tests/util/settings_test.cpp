// Deployment settings read from the package and overridden from the data folder.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "support/TempDir.h"
#include "util/Settings.h"

namespace {

using Kiv::Settings;

TEST(SettingsTest, DataFolderOverridesThePackageMemberByMember) {
    // The package text starts with the bytes EF BB BF, the UTF-8 byte order mark, so the reads
    // below also show that the mark is skipped.
    KivTest::TempDir package, data;
    package.Write("Setting.txt",
                  "\xEF\xBB\xBF{\"err_report_key\":\"p-key\",\"mask\":\"p-mask\",\"n\":3}");
    data.Write("Setting.txt", "{\"mask\":\"d-mask\"}");
    Settings::Load(package.path(), data.path());
    EXPECT_EQ(Settings::GetString("err_report_key"), "p-key");
    // Only mask is in both files, so only mask changes, and the other members still come from the
    // package.
    EXPECT_EQ(Settings::GetString("mask"), "d-mask");
    EXPECT_EQ(Settings::GetNumber("n"), 3);
    EXPECT_EQ(Settings::GetString("n", "dflt"), "dflt") << "not a string";
    EXPECT_EQ(Settings::GetString("absent", "dflt"), "dflt");
    EXPECT_FALSE(Settings::Has("absent"));

    // A broken override is ignored; the package still applies.
    data.Write("Setting.txt", "{broken");
    // The broken file would otherwise put its message on the test's console.
    Engine::Debug::SetConsoleEcho(false);
    Settings::Load(package.path(), data.path());
    Engine::Debug::SetConsoleEcho(true);
    EXPECT_EQ(Settings::GetString("mask"), "p-mask");

    // Loading with two empty paths drops what the earlier loads left behind.
    Settings::Load({}, {});
    EXPECT_FALSE(Settings::Has("mask"));
    Settings::Set("mask", "set");
    EXPECT_EQ(Settings::GetString("mask"), "set");
    // The settings are static, so they are emptied for the tests that follow.
    Settings::Clear();
}

}  // namespace
