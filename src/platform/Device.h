#pragma once
// Device facts for Lua and the hot update: the current Unix time, the battery level, the free
// storage and the kind of network connection. One implementation per platform, chosen on first
// use; the base answers for platforms without their own.
#include <cstdint>
#include <memory>

namespace DeviceConnector {

class Device {
public:
    static constexpr int IT_NONE = 0;
    static constexpr int IT_LAN = 1;
    static constexpr int IT_WIFI = 2;
    static constexpr int IT_CD = 3;  // carrier data

    virtual ~Device() = default;

    // Seconds since 1970-01-01 UTC, 64-bit so that it holds past 2038.
    virtual int64_t GetUnixTimestamp();
    virtual float GetBatteryLevel();
    virtual int64_t GetDiskFreeSize();
    virtual int GetInternetType();

    static int64_t unixTimestamp();
    static float batteryLevel();
    // Also logs the size in MB.
    static int64_t diskFreeSize();
    static int internetType();

    // The implementation for the running platform, chosen once.
    static Device& GetInstance();
    // Replaces it (null: choose again on next use).
    static void SetInstance(std::unique_ptr<Device> device);

private:
    static inline std::unique_ptr<Device> m_Instance;
};

}  // namespace DeviceConnector
