/*
 * Describes the device from a single State that mixes fixed defaults with facts read from the
 * host: its name, a hashed identifier, the operating system, memory and processor count. The state
 * is built on first access and then served from memory, so later host changes go unnoticed until
 * Reset. Getters and setters alike pass a small function to Get, which runs it under one mutex;
 * setters override what was detected.
 */
#include "engine/app/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

namespace Engine {

namespace {

// Mixes in one byte at a time by xor, then multiply, with unsigned overflow wrapping at 64 bits.
// The seed alters the starting value, so one text can give different hashes. Changing a constant
// here changes the device identifiers derived from it.
uint64_t Fnv1a(const std::string& text, uint64_t seed) {
    uint64_t h = 1469598103934665603ull ^ seed;
    // Taken as unsigned so that bytes above 127 are not sign-extended into the upper bits of h.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Derives an identifier that stays the same between runs as long as its source does: the first
// non-empty first line of the two files, or else the host name.
std::string MachineIdentifier() {
    std::string id;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        if (in && std::getline(in, id) && !id.empty()) break;
        id.clear();
    }
    if (id.empty()) {
        // Zero-filled and passed one byte short, so a truncated name still ends in a terminator.
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        id = host;
    }
    // Two 64-bit hashes of 16 hex digits each make 32 characters, plus the terminator. The
    // different seeds keep the second half from repeating the first.
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx",
                  (unsigned long long)Fnv1a("kiv-device:" + id, 0),
                  (unsigned long long)Fnv1a("kiv-device:" + id, 0x9e3779b97f4a7c15ull));
    return buf;
}

// HostState fills in the name, identifier, operating system, memory and processor count. The
// model, device type, graphics fields and image effects flag keep these defaults until a setter
// changes them.
struct State {
    std::string deviceModel = "Kiv Headless Phone";
    std::string deviceName;
    std::string deviceUniqueIdentifier;
    DeviceType deviceType = DeviceType::Handheld;
    std::string operatingSystem;
    std::string graphicsDeviceName = "Null Device";
    GraphicsDeviceType graphicsDeviceType = GraphicsDeviceType::Null;
    std::string graphicsDeviceVersion = "NULL 1.0";
    int systemMemorySize = 0;
    int processorCount = 1;
    bool supportsImageEffects = true;
};

State HostState() {
    State s;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) s.deviceName = host;
    s.deviceUniqueIdentifier = MachineIdentifier();
    struct utsname u {};
    if (::uname(&u) == 0)
        s.operatingSystem = std::string(u.sysname) + " " + u.release + " " + u.machine;
    long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    // Multiplied in 64 bits, then shifted down to units of 1048576 bytes: 2097152 pages of 4096
    // bytes give 8192. When either query fails the size stays 0.
    if (pages > 0 && pageSize > 0) s.systemMemorySize = int((int64_t(pages) * pageSize) >> 20);
    unsigned n = std::thread::hardware_concurrency();
    // The library may return 0 when it cannot tell, so at least one processor is reported.
    s.processorCount = n > 0 ? int(n) : 1;
    return s;
}

std::mutex g_mutex;
// Call it with g_mutex held, as Get does; the returned reference must not be used after the
// unlock.
State& St() {
    static State s = HostState();
    return s;
}

// The plain auto return type yields a value, not a reference, so strings are copied out before the
// mutex is released. The mutex is not recursive, so f must not call back into SystemInfo. Setters
// use the same path and ignore the 0 they return.
template <class F>
auto Get(F f) {
    std::lock_guard lock(g_mutex);
    return f(St());
}

}  // namespace

const char* DeviceTypeName(DeviceType type) {
    switch (type) {
        case DeviceType::Unknown:
            return "Unknown";
        case DeviceType::Handheld:
            return "Handheld";
        case DeviceType::Console:
            return "Console";
        case DeviceType::Desktop:
            return "Desktop";
    }
    // Reached when the value matches none of the cases above.
    return "Unknown";
}

const char* GraphicsDeviceTypeName(GraphicsDeviceType type) {
    switch (type) {
        case GraphicsDeviceType::Null:
            return "Null";
        case GraphicsDeviceType::OpenGLES2:
            return "OpenGLES2";
        case GraphicsDeviceType::OpenGLES3:
            return "OpenGLES3";
        case GraphicsDeviceType::OpenGLCore:
            return "OpenGLCore";
        case GraphicsDeviceType::Vulkan:
            return "Vulkan";
        case GraphicsDeviceType::Metal:
            return "Metal";
        case GraphicsDeviceType::Direct3D11:
            return "Direct3D11";
    }
    return "Null";
}

std::string SystemInfo::deviceModel() {
    return Get([](const State& s) { return s.deviceModel; });
}
std::string SystemInfo::deviceName() {
    return Get([](const State& s) { return s.deviceName; });
}
std::string SystemInfo::deviceUniqueIdentifier() {
    return Get([](const State& s) { return s.deviceUniqueIdentifier; });
}
DeviceType SystemInfo::deviceType() {
    return Get([](const State& s) { return s.deviceType; });
}
std::string SystemInfo::operatingSystem() {
    return Get([](const State& s) { return s.operatingSystem; });
}
std::string SystemInfo::graphicsDeviceName() {
    return Get([](const State& s) { return s.graphicsDeviceName; });
}
GraphicsDeviceType SystemInfo::graphicsDeviceType() {
    return Get([](const State& s) { return s.graphicsDeviceType; });
}
std::string SystemInfo::graphicsDeviceVersion() {
    return Get([](const State& s) { return s.graphicsDeviceVersion; });
}
int SystemInfo::systemMemorySize() {
    return Get([](const State& s) { return s.systemMemorySize; });
}
int SystemInfo::processorCount() {
    return Get([](const State& s) { return s.processorCount; });
}

void SystemInfo::SetDeviceModel(std::string value) {
    Get([&](State& s) {
        s.deviceModel = std::move(value);
        return 0;
    });
}
void SystemInfo::SetDeviceName(std::string value) {
    Get([&](State& s) {
        s.deviceName = std::move(value);
        return 0;
    });
}
void SystemInfo::SetDeviceUniqueIdentifier(std::string value) {
    Get([&](State& s) {
        s.deviceUniqueIdentifier = std::move(value);
        return 0;
    });
}
void SystemInfo::SetDeviceType(DeviceType value) {
    Get([&](State& s) {
        s.deviceType = value;
        return 0;
    });
}
void SystemInfo::SetOperatingSystem(std::string value) {
    Get([&](State& s) {
        s.operatingSystem = std::move(value);
        return 0;
    });
}
// The three fields change under one lock, but each getter locks separately, so a reader on another
// thread can see the old name followed by the new version.
void SystemInfo::SetGraphicsDevice(std::string name, GraphicsDeviceType type, std::string version) {
    Get([&](State& s) {
        s.graphicsDeviceName = std::move(name);
        s.graphicsDeviceType = type;
        s.graphicsDeviceVersion = std::move(version);
        return 0;
    });
}
void SystemInfo::SetSystemMemorySize(int megabytes) {
    Get([&](State& s) {
        s.systemMemorySize = megabytes;
        return 0;
    });
}
// Stored unchecked; the minimum of 1 applies just to the detected count.
void SystemInfo::SetProcessorCount(int count) {
    Get([&](State& s) {
        s.processorCount = count;
        return 0;
    });
}

bool SystemInfo::supportsImageEffects() {
    return Get([](State& s) { return s.supportsImageEffects; });
}
void SystemInfo::SetSupportsImageEffects(bool value) {
    Get([&](State& s) {
        s.supportsImageEffects = value;
        return 0;
    });
}

void SystemInfo::Reset() {
    // Queries the host before taking the lock, so other threads are not held up by the file and
    // system calls. Overrides made through the setters are dropped.
    State fresh = HostState();
    Get([&](State& s) {
        s = std::move(fresh);
        return 0;
    });
}

}  // namespace Engine
