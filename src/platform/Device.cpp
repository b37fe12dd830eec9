/*
 * Answers device questions through one shared object, created for the running platform when first
 * needed. The static functions fetch it with GetInstance and call the matching virtual method, so
 * a platform class overrides only what it can answer better.
 */
#include "platform/Device.h"

#include <chrono>
#include <limits>

#include "engine/app/Application.h"
#include "platform/AndroidDevice.h"
#include "platform/IPhoneDevice.h"
#include "util/Debugger.h"

namespace DeviceConnector {

int64_t Device::GetUnixTimestamp() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

float Device::GetBatteryLevel() {
    return 100;
}

// The largest value makes a comparison with a required size succeed where the real space is
// unknown.
int64_t Device::GetDiskFreeSize() {
    return std::numeric_limits<int64_t>::max();
}

int Device::GetInternetType() {
    switch (Engine::Application::internetReachability()) {
        case Engine::NetworkReachability::NotReachable:
            return IT_NONE;
        case Engine::NetworkReachability::ReachableViaCarrierDataNetwork:
            return IT_CD;
        case Engine::NetworkReachability::ReachableViaLocalAreaNetwork:
            return IT_LAN;
    }
    // Reached only for a value outside the listed cases; it counts as no connection.
    return IT_NONE;
}

Device& Device::GetInstance() {
    if (!m_Instance) {
        switch (Engine::Application::platform()) {
            case Engine::RuntimePlatform::Android:
                m_Instance = std::make_unique<AndroidDevice>();
                break;
            case Engine::RuntimePlatform::IPhonePlayer:
                m_Instance = std::make_unique<IPhoneDevice>();
                break;
            default:
                m_Instance = std::make_unique<Device>();
                break;
        }
    }
    return *m_Instance;
}

// Destroys the previous device, so a reference from GetInstance must not be kept across this call.
void Device::SetInstance(std::unique_ptr<Device> device) {
    m_Instance = std::move(device);
}

int64_t Device::unixTimestamp() {
    return GetInstance().GetUnixTimestamp();
}

float Device::batteryLevel() {
    return GetInstance().GetBatteryLevel();
}

int64_t Device::diskFreeSize() {
    const int64_t bytes = GetInstance().GetDiskFreeSize();
    // Integer division rounds down: 5000000 bytes are logged as 4 MB, while the caller gets the
    // exact bytes.
    Kiv::Debugger::Log("当前磁盘容量：{0}MB", bytes / 1048576);
    return bytes;
}

int Device::internetType() {
    return GetInstance().GetInternetType();
}

}  // namespace DeviceConnector
