// Build constants whose deployment values come from the settings.
#include <gtest/gtest.h>

#include "frame/Const.h"
#include "util/Settings.h"

namespace {

using Kiv::Const;
using Kiv::Settings;

TEST(ConstTest, AddressesAndKeysComeFromTheSettings) {
    // The settings are shared by the whole process, so they are emptied before the defaults are
    // read and again after the changes below.
    Settings::Clear();
    EXPECT_EQ(Const::ServerStateUrl(), Const::WebUrl() + "b3/debug/serverstate");
    EXPECT_TRUE(Const::WebUrl().ends_with(":8888/"));
    EXPECT_TRUE(Const::kErrReportUrl().ends_with("/api/65/store/"));
    EXPECT_EQ(Const::kErrReportAuth(),
              "Report report_version=7\n        , report_key=00000000000000000000000000000000\n"
              "        , report_secret=00000000000000000000000000000000");

    // The addresses and the report text are put together on request: after this call UpdateInfoUrl
    // begins with the new value, with no reload in between.
    Settings::Set("web_url", "http://dev.example:8888/");
    Settings::Set("err_report_key", "0123456789abcdef0123456789abcdef");
    Settings::Set("err_report_secret", "fedcba9876543210fedcba9876543210");
    EXPECT_EQ(Const::UpdateInfoUrl(), "http://dev.example:8888/b3/debug/updateInfo.json");
    EXPECT_EQ(Const::kErrReportAuth(),
              "Report report_version=7\n        , report_key=0123456789abcdef0123456789abcdef\n"
              "        , report_secret=fedcba9876543210fedcba9876543210");
    // A complete text takes precedence over the one built from key and secret, although both are
    // still set here.
    Settings::Set("err_report_auth", "whole text");
    EXPECT_EQ(Const::kErrReportAuth(), "whole text");
    Settings::Clear();

    EXPECT_EQ(Const::kSpecScenes().at("login"), "Assets/Resources/Scenes/login.engine");
    EXPECT_EQ(Const::kSpecScenes().size(), 3u);
}

}  // namespace
