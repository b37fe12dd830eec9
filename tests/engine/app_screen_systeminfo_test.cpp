/*
 * Checks the static screen and device values: defaults, overrides and the way back through Reset.
 * Both tests begin with Reset and call it again near the end, as the values outlive a test and an
 * override would show up in the next one. Device answers come from the host until a setter
 * replaces them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"

namespace {

using Engine::Screen;
using Engine::SystemInfo;

TEST(ScreenTest, DefaultsResolutionAndSafeArea) {
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_GT(Screen::dpi(), 0.0f);
    EXPECT_EQ(Screen::safeArea(), (Screen::Area{0, 0, 1280, 720}));

    Screen::SetSafeArea({80, 0, 2180, 1080});
    Screen::SetResolution(2340, 1080);
    // A new resolution sets the safe area back to the whole screen, so a caller has to set the
    // resolution first and the area after it.
    EXPECT_EQ(Screen::safeArea(), (Screen::Area{0, 0, 2340, 1080}));
    Screen::SetSafeArea({80, 0, 2180, 1080});
    EXPECT_EQ(Screen::safeArea().x, 80);
    // The refused call changes nothing: the width stays 2340.
    EXPECT_THROW(Screen::SetResolution(0, 720), std::invalid_argument);
    EXPECT_EQ(Screen::width(), 2340);
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 1280);
}

TEST(SystemInfoTest, HostAnswersAndOverrides) {
    SystemInfo::Reset();
    EXPECT_FALSE(SystemInfo::operatingSystem().empty());
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    SystemInfo::Reset();
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);  // stable
    EXPECT_EQ(SystemInfo::graphicsDeviceType(), Engine::GraphicsDeviceType::Null);

    SystemInfo::SetDeviceModel("iPhone10,3");
    SystemInfo::SetGraphicsDevice("Adreno 506", Engine::GraphicsDeviceType::OpenGLES2,
                                  "OpenGL ES 2.0");
    EXPECT_EQ(SystemInfo::deviceModel(), "iPhone10,3");
    EXPECT_STREQ(Engine::GraphicsDeviceTypeName(SystemInfo::graphicsDeviceType()), "OpenGLES2");
    SystemInfo::Reset();
    EXPECT_NE(SystemInfo::deviceModel(), "iPhone10,3");
}

}  // namespace
