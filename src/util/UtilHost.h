#pragma once
// What Util answers from the layers above it: the build settings and the update information
// (frame), the Lua host, the bundle manager, the translation table, the error-report agent and
// the frame clock. Each layer fills in its own entries when it starts; an entry left empty gives
// the neutral answer written beside it, so Util works (and is tested) on its own.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class GameObject;
class Value;
}  // namespace Engine

namespace Kiv {

struct UtilHost {
    // Build settings (Const). Empty: the defaults below.
    std::function<std::string()> webUrl;           // "http://127.0.0.1:8888/"
    std::function<bool()> debugMode;               // false
    std::function<bool()> useAssetBundle;          // true
    std::function<bool()> assetBundleEncry;        // true
    std::function<void(bool)> setLoadAssetsAsync;  // nothing
    std::function<void(bool)> setTempDebug;        // nothing

    // Remote configuration and update information. Empty: as without a loaded document.
    std::function<bool()> isInternal;                           // false
    std::function<std::string()> sdkName;                       // "" (so "debug")
    std::function<std::optional<std::string>()> remoteRootUrl;  // none
    std::function<std::string()> minAppVersion;                 // "0.0.0"
    std::function<std::string()> patchVersion;                  // "0.0.0"
    std::function<std::optional<std::string>()> gameServer;     // none
    std::function<std::optional<std::string>()> payServer;      // none
    std::function<std::optional<std::string>()> sdk;            // none

    // Languages. Empty: the text itself, and "" (no language) for bundle names.
    std::function<std::string(const std::string&)> textWithoutLua;
    std::function<std::string()> appLanguageName;

    // The Lua host. Empty (or none answered): no host, so TEXT falls back to textWithoutLua,
    // LuaGC does nothing and GetLuaFileMd5 fails.
    std::function<std::optional<std::string>(const std::string&)> luaText;  // Lua's "TEXT"
    std::function<void()> luaGC;
    std::function<std::optional<std::string>(const std::string&)> luaFileBytes;

    // The full-screen movie player, which calls back once the movie is over. Empty: no movie,
    // the callback at once.
    std::function<void(const std::string& videoPath,
                       std::function<void(const std::vector<Engine::Value>&)> callback)>
        playMovie;

    // Bundles. Empty: a prefix of 0 bytes, no listing.
    std::function<uint64_t(const std::string& bundleName)> bundlePrefixLength;
    std::function<void()> dumpAssets;

    // Error-report agent switch (nothing) and the frame-rate counter (0).
    std::function<void(bool)> setErrorReportLogEnabled;
    // The session user that error reports name (GlobalSettings). Empty: "".
    std::function<std::string()> userName;
    std::function<std::string()> uid;
    std::function<float()> fpsValue;

    // The guide object of a guide name (GuideInfo of the UI layer). Empty: none.
    std::function<std::shared_ptr<Engine::GameObject>(const std::string&)> guideGameObject;

    // The "Screenshots" component's camera capture (platform). Empty: no capture, logged.
    std::function<void(Engine::Camera* camera, float x, float y, float width, float height,
                       std::function<void(const std::vector<Engine::Value>&)> callback)>
        captureCamera;

    // Wall clock (the system clock).
    std::function<std::chrono::system_clock::time_point()> now;
};

}  // namespace Kiv
