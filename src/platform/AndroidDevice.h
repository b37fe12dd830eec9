#pragma once
// The Android device: the battery from the kernel's power-supply files, the free storage of the
// external storage (or the root folder when none is mounted).
#include <string>

#include "platform/Device.h"

namespace DeviceConnector {

class AndroidDevice : public Device {
public:
    // The folder holding the power-supply entries ("battery", "Battery").
    explicit AndroidDevice(std::string powerSupplyRoot = "/sys/class/power_supply");

    // The capacity in percent, negated while charging; 100 when it cannot be read.
    float GetBatteryLevel() override;
    int64_t GetDiskFreeSize() override;

    // The host class answering the storage questions.
    static constexpr const char* kEnvironmentClass = "android.os.Environment";

private:
    std::string _root;
};

}  // namespace DeviceConnector
