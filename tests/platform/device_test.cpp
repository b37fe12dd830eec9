// Device facts: the battery from the power-supply files, the free storage the host points at,
// the network kind, and the implementation per platform.
#include <limits>
#include <optional>

#include "PlatformFixture.h"
#include "platform/AndroidDevice.h"
#include "platform/Device.h"
#include "platform/IPhoneDevice.h"
#include "support/LuaScript.h"
#include "support/TempDir.h"
#include "util/Util.h"

namespace {

using DeviceConnector::AndroidDevice;
using DeviceConnector::Device;
using Engine::Application;
using Engine::NetworkReachability;

// The device instance and the disk probe are shared by the whole process, so a test that replaces
// them must put them back before the base fixture resets the application.
struct DeviceTest : KivTest::PlatformFixture {
    KivTest::TempDir dir;
    void TearDown() override {
        Device::SetInstance(nullptr);
        // A probe left installed would still refer to variables of a test body that has already
        // returned.
        Kiv::Util::SetFreeDiskSpaceProbe(nullptr);
        PlatformFixture::TearDown();
    }
};

// The level carries the charging state in its sign: 85 with status "Charging" reads as -85, with
// "Full" as 85. A capacity that is missing or not a number gives 100, even while charging.
TEST_F(DeviceTest, BatteryLevelFromThePowerSupplyFiles) {
    struct Case {
        const char* name;
        // An empty optional leaves the file unwritten, while an empty string writes an empty file.
        std::optional<std::string> status, capacity;            // in "battery/"
        std::optional<std::string> upperStatus, upperCapacity;  // in "Battery/"
        float level;
    };
    // Status and capacity are looked up separately across the two folders, so "Charging" from one
    // and "30" from the other combine to -30.
    const Case cases[] = {
        {"charging", "Charging\n", "85", {}, {}, -85},
        {"full", "Full\n", "85", {}, {}, 85},
        {"discharging, spaces around", "Discharging", " 85\n", {}, {}, 85},
        {"no status file", {}, "40", {}, {}, 40},
        {"no files", {}, {}, {}, {}, 100},
        {"capacity not a number", "Charging", "eighty", {}, {}, 100},
        {"capacity empty", "Full", "", {}, {}, 100},
        {"second folder", {}, {}, "Charging", "12", -12},
        {"first readable wins", "Full", "70", "Charging", "12", 70},
        {"status from one, capacity from the other", "Charging", {}, {}, "30", -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row keeps files of earlier rows from being found. The two
        // subfolders differ only in case, so the rows need a case-sensitive file system.
        KivTest::TempDir root;
        if (c.status) root.Write("battery/status", *c.status);
        if (c.capacity) root.Write("battery/capacity", *c.capacity);
        if (c.upperStatus) root.Write("Battery/status", *c.upperStatus);
        if (c.upperCapacity) root.Write("Battery/capacity", *c.upperCapacity);
        AndroidDevice device(root.path().string());
        EXPECT_EQ(device.GetBatteryLevel(), c.level);
    }
}

TEST_F(DeviceTest, FreeStorageOfTheFolderTheHostNamesLoggedInMegabytes) {
    Application::Roots roots;
    roots.persistentData = (dir.path() / "data").string();
    Application::SetRoots(roots);
    std::vector<std::string> asked;
    // The fixed answer is 3221225472 / 1048576 = 3072 megabytes exactly, the number looked for in
    // the log line.
    Kiv::Util::SetFreeDiskSpaceProbe([&](const std::string& path) {
        asked.push_back(path);
        return int64_t{3221225472};
    });
    Device::SetInstance(std::make_unique<AndroidDevice>());

    struct Case {
        const char* state;  // null: the host answers nothing
        const char* expected;
    };
    const Case cases[] = {
        {"mounted", "/storage/emulated/0"},
        {"removed", "/system"},
        {nullptr, nullptr},  // no Android environment: the data folder
    };
    for (const Case& c : cases) {
        // With no answers set, the fake host returns an empty value, which is how the last row
        // reaches the data folder.
        host.answers.clear();
        if (c.state) {
            host.answers["android.os.Environment.getExternalStorageState"] = std::string(c.state);
            host.answers["android.os.Environment.getExternalStorageDirectory"] =
                std::string("/storage/emulated/0");
            // Both folders are answered in either state, so only the state can decide between
            // them.
            host.answers["android.os.Environment.getRootDirectory"] = std::string("/system");
        }
        log->Clear();
        EXPECT_EQ(Device::diskFreeSize(), 3221225472);
        EXPECT_EQ(asked.back(), c.expected ? c.expected : roots.persistentData);
        EXPECT_EQ(log->Count("当前磁盘容量：3072MB"), 1) << log->All();
    }

    // The real file system answers without a probe.
    Kiv::Util::SetFreeDiskSpaceProbe(nullptr);
    // The answers are still empty from the last row, so this measures the data folder.
    EXPECT_GT(Device::diskFreeSize(), 0);
}

TEST_F(DeviceTest, NetworkKindFromReachability) {
    const std::pair<NetworkReachability, int> cases[] = {
        {NetworkReachability::ReachableViaLocalAreaNetwork, Device::IT_LAN},
        {NetworkReachability::ReachableViaCarrierDataNetwork, Device::IT_CD},
        {NetworkReachability::NotReachable, Device::IT_NONE},
    };
    // Three values are read in a row, so a kind remembered from the first read would fail the
    // second.
    for (const auto& [reach, kind] : cases) {
        Application::SetInternetReachability(reach);
        EXPECT_EQ(Device::internetType(), kind);
    }
}

TEST_F(DeviceTest, TheImplementationFollowsThePlatform) {
    struct Case {
        Engine::RuntimePlatform platform;
        bool android, iphone;
    };
    const Case cases[] = {
        {Engine::RuntimePlatform::Android, true, false},
        {Engine::RuntimePlatform::IPhonePlayer, false, true},
        {Engine::RuntimePlatform::LinuxPlayer, false, false},
    };
    for (const Case& c : cases) {
        // The choice is kept once made, so the old instance has to go before the platform changes.
        Device::SetInstance(nullptr);
        Application::SetPlatform(c.platform);
        Device& d = Device::GetInstance();
        EXPECT_EQ(dynamic_cast<AndroidDevice*>(&d) != nullptr, c.android);
        EXPECT_EQ(dynamic_cast<DeviceConnector::IPhoneDevice*>(&d) != nullptr, c.iphone);
        // Implementations other than Android's give constants: a full battery and the largest
        // int64_t, which no space requirement can exceed.
        if (!c.android) {
            EXPECT_EQ(Device::batteryLevel(), 100);
            EXPECT_EQ(Device::diskFreeSize(), std::numeric_limits<int64_t>::max());
        }
        // Chosen once: a later platform change keeps it.
        Application::SetPlatform(Engine::RuntimePlatform::WindowsPlayer);
        EXPECT_EQ(&Device::GetInstance(), &d);
    }
}

// The Linux platform makes the battery exactly 100. Scripts read the facts as properties, without
// a call, and the time is compared with a minute's slack.
TEST_F(DeviceTest, ScriptsReadTheFacts) {
    Application::SetPlatform(Engine::RuntimePlatform::LinuxPlayer);
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    auto lua = NewLua();
    KivTest::RunLua(*lua, R"(
        assert(DeviceConnector.Device == Device)
        assert(Device.internetType == Device.IT_CD and Device.IT_WIFI == 2)
        assert(Device.batteryLevel == 100)
        assert(Device.diskFreeSize > 0)
        assert(math.abs(Device.unixTimestamp - os.time()) < 60)
    )");
}

}  // namespace
