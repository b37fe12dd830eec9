#pragma once
// The device the client runs on. Each answer comes from the host system where it can answer
// (host name, operating system, processors, memory) and can be overridden, so that tests and the
// headless host can present a given phone. Main thread for the setters.
#include <string>

namespace Engine {

enum class DeviceType { Unknown, Handheld, Console, Desktop };
enum class GraphicsDeviceType { Null, OpenGLES2, OpenGLES3, OpenGLCore, Vulkan, Metal, Direct3D11 };

const char* DeviceTypeName(DeviceType type);
const char* GraphicsDeviceTypeName(GraphicsDeviceType type);

class SystemInfo {
public:
    static std::string deviceModel();
    static std::string deviceName();
    // Stable for this machine, derived from its machine id (never the id itself).
    static std::string deviceUniqueIdentifier();
    static DeviceType deviceType();
    static std::string operatingSystem();
    static std::string graphicsDeviceName();
    static GraphicsDeviceType graphicsDeviceType();
    static std::string graphicsDeviceVersion();
    static int systemMemorySize();  // megabytes
    static int processorCount();
    // Whether the graphics device runs camera image effects (true unless set otherwise).
    static bool supportsImageEffects();

    static void SetDeviceModel(std::string value);
    static void SetDeviceName(std::string value);
    static void SetDeviceUniqueIdentifier(std::string value);
    static void SetDeviceType(DeviceType value);
    static void SetOperatingSystem(std::string value);
    static void SetGraphicsDevice(std::string name, GraphicsDeviceType type, std::string version);
    static void SetSystemMemorySize(int megabytes);
    static void SetProcessorCount(int count);
    static void SetSupportsImageEffects(bool value);

    // Back to the host's own answers.
    static void Reset();
};

}  // namespace Engine
