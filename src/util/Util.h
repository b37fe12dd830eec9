#pragma once
// The client's class of static helpers, reached by compiled code everywhere and by the scripts
// through the global table `Util`. One class, its members implemented per family:
//   UtilData.cpp     conversions, bit operations, numbers and random values
//   UtilStrings.cpp  string tests and transforms, the word filter's entry points
//   UtilTime.cpp     clock values, durations, sizes
//   UtilCodec.cpp    MD5, Base64 and gzip
//   UtilPaths.cpp    the client's paths and URLs
//   UtilFiles.cpp    files and folders, the single bundle load, free disk space
//   UtilDevice.cpp   application, build and device switches
//   UtilScene.cpp    scene-graph searches, components by type
//   UtilUI.cpp       pointer over the UI, screen and UI positions, control listeners
//   UtilTween.cpp    tweens of the UI tween package
//   UtilRender.cpp   animator controllers, particles, camera corners, video
// Families that need a layer above util are bound under the same Lua table by that layer:
// fades (ui/UtilFade), controllers and shaders through the resource manager
// (resources/UtilResource), world objects by id (world/UtilWorld).
//
// Texts are UTF-8 bytes; where a rule counts characters it counts UTF-16 units, as the scripts'
// platform does. Errors are exceptions, which the Lua binding turns into Lua errors.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "util/UtilHost.h"

namespace Engine {
class AnimationClip;
class Animator;
class AssetBundle;
class Camera;
class VideoClip;
class RectTransform;
class Slider;
class Sprite;
class Texture2D;
class Toggle;
class Value;
struct Rect;
}  // namespace Engine

namespace Kiv {

class Util {
public:
    // ---- callback types of UI and world components (Lua functions become them through
    // LuaHelper); the object array is a list of dynamic values (numbers, text, objects, ...).
    using VoidDelegate =
        std::function<void(Engine::GameObject* go, Engine::PointerEventData* eventData)>;
    using VoidDelegateXArgs = std::function<void(const std::vector<Engine::Value>& args)>;
    using DragDelegate = std::function<void(Engine::PointerEventData* eventData)>;
    using BoolDelagete = std::function<void(bool value)>;
    using BoolRetDelegate = std::function<bool()>;

    // ---- static state --------------------------------------------------------------------
    static std::string bundleLuaRelaPath;                // "Assets/Code/BundleLua"
    static int32_t pingValue;                            // last ping in milliseconds
    static std::string version;                          // "0.0.0.0" until the update sets it
    static std::optional<std::string> networkIpAddress;  // none until found
    static bool isSplitPackage;
    static const std::vector<std::string> units;  // "B", "KB", "MB"
    static constexpr const char* resourcesLuaRelaPath = "lua";
    // Inflating more than this many bytes fails (downloaded lists go through gunzip).
    static uint64_t maxInflatedBytes;

    // The answers of the layers above (see UtilHost); they fill it in as they start.
    static UtilHost& host();

    // ---- conversions and numbers (UtilData.cpp) -----------------------------------------
    // The platform's general conversions: numbers to the nearest integer with ties to even,
    // numeric text parsed, booleans 1 or 0; out of range or malformed input throws.
    static int32_t Int(double value);
    static int32_t Int(int64_t value);
    static int32_t Int(std::string_view text);
    static int32_t Int(bool value) { return value ? 1 : 0; }
    static int64_t Long(double value);
    static int64_t Long(int64_t value) { return value; }
    static int64_t Long(std::string_view text);
    static int64_t Long(bool value) { return value ? 1 : 0; }
    // As a float, rounded to 2 decimals with ties to even.
    static float Float(double value);
    static float Float(std::string_view text);
    // Truncation toward zero; NaN and values outside int32 throw.
    static int32_t ConvertFloatToInt(float value);
    static std::string ToHex(int32_t value);
    // 32-bit shifts by (c mod 32); the right shift keeps the sign.
    static int32_t BitLshift(int32_t n, int32_t c);
    static int32_t BitRshift(int32_t n, int32_t c);
    static int32_t Inv(int32_t n) { return ~n; }
    static int32_t BitAnd(int32_t l, int32_t r) { return l & r; }
    static int32_t BitOr(int32_t l, int32_t r) { return l | r; }
    static int32_t BitXor(int32_t l, int32_t r) { return l ^ r; }
    // The double stored little-endian in the first 8 bytes; fewer bytes throw.
    static double ByteToNumber(std::string_view bytes);
    static std::string NumberToByte(double value);
    // Uniform integer in [min, max) (min when max <= min), float in [min, max].
    static int32_t Random(int32_t min, int32_t max);
    static float Random(float min, float max);
    // The vector with y set to 0.
    static Engine::Vector3 GetXZProj(const Engine::Vector3& v) { return {v.x, 0.0f, v.z}; }
    // True only for a null reference: a destroyed engine object is not null here.
    static bool IsNull(const Engine::Object* object) { return object == nullptr; }
    static bool IsNull(const std::shared_ptr<Engine::Object>& object) { return !object; }

    // The member whose name equals the text exactly (case-sensitive), else none; `hasDefault`
    // changes nothing (the scripts pass it). Lua passes the enum's table of numbers instead.
    template <class E>
    static std::optional<E> GetEnum(std::initializer_list<std::pair<const char*, E>> members,
                                    std::string_view name, bool hasDefault = false) {
        (void)hasDefault;
        for (const auto& [memberName, value] : members)
            if (name == memberName) return value;
        return std::nullopt;
    }

    // ---- strings (UtilStrings.cpp) --------------------------------------------------------
    // The part after the last "_" (the whole text when there is none).
    static std::string Uid(std::string_view text);
    // Non-empty and every UTF-16 unit a Unicode number character.
    static bool IsNumeric(std::string_view text);
    // No character outside "0" to "9" ("" is true).
    static bool IsNumber(std::string_view text);
    // Characters in reverse order; a surrogate pair stays one character.
    static std::string ReverseString(std::string_view text);
    // The first run of decimal digits, or the last one; "" when there is none.
    static std::string GetNameId(std::string_view text, bool isLast);
    // Without ideographic spaces (U+3000) at either end.
    static std::string TrimChineseSpace(std::string_view text);

    // Text filters: the scripts' face of Filter.
    static void FilterAddPattern(const std::string& pattern);
    static void FilterAddChatPattern(const std::string& pattern);
    static void FilterClearPattern();
    static std::string FilterString(const std::string& text);
    static std::string FilterChatString(const std::string& text);
    static bool IsValidString(const std::string& text);
    static bool IsValidChatString(const std::string& text);
    static std::string ReplaceNonCharacters(std::string_view text, char32_t replacement);
    static bool IsCharacter(char32_t codePoint);
    static bool IsEmojiCharacter(char32_t codePoint);
    static bool containsEmoji(std::string_view text);
    // Without the characters U+1F300 to U+1F5FF.
    static std::string FilterEmoji(std::string_view text);

    // ---- times and sizes (UtilTime.cpp) --------------------------------------------------
    // Milliseconds since 1970-01-01 00:00 UTC.
    static int64_t GetTime();
    // Milliseconds since 1970-01-01 00:00 in local time, with their fraction.
    static std::string NewUrlSuffix();
    // Ticks (100 ns since 0001-01-01) as "yyyy-MM-dd HH-mm-ss.fff".
    static std::string GetLogDateStr(int64_t ticks);
    // "1天01时", "1时02分", "1分05秒", "59秒" (formats translated without Lua).
    static std::string TimeToString(float seconds);
    // "1.50KB": the size in B, KB or MB with "{0:0.00}{1}" or the given format.
    static std::string GetShowUnitByBytes(float bytes, const std::optional<std::string>& format);

    // ---- hashing, encoding, compression (UtilCodec.cpp) -----------------------------------
    // Lower-case hexadecimal MD5, 32 characters.
    static std::string md5(std::string_view bytes);
    static std::string md5ByteArray(std::string_view bytes) { return md5(bytes); }
    static std::string HashToMD5Hex(std::string_view text) { return md5(text); }
    // MD5 of a file read as a stream; failures throw "md5file() fail, error:" + cause.
    static std::string md5file(const std::string& path);
    static std::string GetLuaFileMd5(const std::string& luaFileName);
    static std::string Encode(std::string_view text);
    static std::string Decode(std::string_view base64);
    static std::string Compress(std::string_view text);
    static std::string Decompress(std::string_view base64);
    static std::string CompressStrToBytes(std::string_view text);
    static std::string DecompressBytesToStr(std::string_view gzipBytes);
    static void CompressFile(const std::string& inputPath, const std::string& outputPath);
    static std::string DecompressFile(const std::string& inputPath);
    // The codecs themselves: standard Base64 with "=" padding (decoding ignores white space
    // and throws on anything else malformed), gzip at the default level, gunzip of one or
    // more members bounded by maxInflatedBytes.
    static std::string Base64Encode(std::string_view bytes);
    static std::string Base64Decode(std::string_view text);
    static std::string Gzip(std::string_view bytes);
    static std::string Gunzip(std::string_view gzipBytes);

    // ---- paths and URLs (UtilPaths.cpp) --------------------------------------------------
    // Joins with exactly one "/" at each seam; "\" becomes "/" in the parts themselves.
    static std::string CombinePath(std::vector<std::string>& parts);
    static std::string CombinePath(std::initializer_list<std::string> parts);
    static std::string GetTypePath(std::string_view path, std::string_view typeFullName);
    static std::string GetFileExtName(std::string_view path);
    static std::string GetStreamAssetWWWPath(const std::string& path);
    static std::string resourcesPath();
    static std::string updateLuaPath();
    static std::string tempTestLuaPath();
    static std::string resourcesLuaAbsPath();
    static std::string GetRelativePath(const std::string& path);
    static std::string GetAbstractPath(const std::string& path);
    static std::string GetRemoteRootUrl();
    static bool IsI18nAssetBundle(std::string_view bundleName);
    static bool IsI18nUsedAssetBundle(std::string_view bundleName);
    // The folder name of the running platform in the resource tree ("/android", ...).
    static std::string PlatformFolder();

    // ---- files and folders (UtilFiles.cpp) -----------------------------------------------
    static std::string ReadAllTextFromFile(const std::string& path);
    static void WriteAllBytesFromFile(const std::string& path, std::string_view bytes);
    static void WriteAllTextToFile(const std::string& path, std::string_view content);
    static bool IsFileExist(const std::string& path);
    static bool IsDirectoryExist(const std::string& path);
    static void CreateDirectory(const std::string& path);
    static void RemoveDirectory(const std::string& path);
    static void CopyDirectory(const std::string& source, const std::string& target);
    static void DeleteFilesInDirectory(const std::string& folder, const std::string& searchPattern);
    static std::vector<std::string> GetFolderFiles(const std::string& folder,
                                                   const std::string& namePart,
                                                   const std::optional<std::string>& ignoredPart);
    // Loads one bundle outside the bundle manager, preferring the downloaded copy; null when it
    // cannot be loaded.
    static std::shared_ptr<Engine::AssetBundle> LoadSingleAssetBundle(
        const std::string& bundleName);
    // Bytes free for the client below `path` (statvfs), -1 when unknown. Tests replace the
    // probe to stage a full disk.
    static int64_t GetFreeDiskSpace(const std::string& path);
    static void SetFreeDiskSpaceProbe(std::function<int64_t(const std::string& path)> probe);

    // ---- pictures and the scrambled image cache (UtilImage.cpp) ----------------------------
    // Cache files are a JPEG followed by an 8-byte trailer, every byte XORed with the 20-byte
    // mask at its position mod 20. This only keeps the pictures from being browsed; it protects
    // nothing. Mask and trailer come from the settings "image_cache_mask" (20 ASCII characters)
    // and "image_cache_trailer" (16 hex digits), with fixed defaults.
    static std::vector<uint8_t> maskBytes();
    static std::vector<uint8_t> appendBytes();
    static void XorBytes(std::vector<uint8_t>& bytes);
    // The bytes and the trailer, scrambled.
    static std::vector<uint8_t> SimpleEncrypt(const std::vector<uint8_t>& bytes);
    // All but the last 8 bytes, unscrambled (the trailer is not checked).
    static std::vector<uint8_t> SimpleDecrypt(const std::vector<uint8_t>& bytes);
    // The whole file, or none when it does not exist.
    static std::optional<std::vector<uint8_t>> GetFileBytes(const std::string& path);
    // The file ends with the scrambled trailer.
    static bool CheckCompressImageLegal(const std::string& path);
    // Bilinear samples of the source (honouring its wrap mode); sizes below 1 throw.
    static std::shared_ptr<Engine::Texture2D> ScaleTexture(const Engine::Texture2D& source,
                                                           int width, int height);
    // JPEG of quality 75; the folder is created when missing.
    static void SaveTextureToLocalPath(const Engine::Texture2D& texture, const std::string& path);
    static void SaveTextureToLocalPathWithEncrypt(const Engine::Texture2D& texture,
                                                  const std::string& path);
    // A cache file scaled to width x height, as cache bytes; none when missing or empty.
    static std::optional<std::vector<uint8_t>> CompressImageToBtyes(const std::string& path,
                                                                    int width, int height);
    // Cache bytes as a sprite over the whole decoded image, pivot at the centre.
    static std::shared_ptr<Engine::Sprite> LoadSpriteFromBytesWithDecrypt(
        const std::vector<uint8_t>& bytes, int width, int height);
    // Null when the file is missing or empty.
    static std::shared_ptr<Engine::Sprite> LoadLocalSpriteWithDecrypt(const std::string& path,
                                                                      int width, int height);
    // A plain picture file scaled to width x height, as cache bytes (JPEG quality 50); a
    // missing file throws.
    static std::vector<uint8_t> LoadLocalSpriteCompress(const std::string& path, int width,
                                                        int height);
    // A plain picture file as a centred sprite; a missing file throws.
    static std::shared_ptr<Engine::Sprite> LoadLocalSprite(const std::string& path);
    // Through the "Screenshots" object at the end of the frame; the whole screen by default.
    static void CaptureCamera(Engine::Camera* camera, VoidDelegateXArgs callback);
    static void CaptureCameraByRect(Engine::Camera* camera, const Engine::Rect& rect,
                                    VoidDelegateXArgs callback);
    // JPEG (or PNG) bytes decoded into an opaque texture; null when they are not a picture.
    static std::shared_ptr<Engine::Texture2D> DecodeImage(const std::vector<uint8_t>& bytes);

    // ---- application, build and device (UtilDevice.cpp) ------------------------------------
    static std::string GetVersion() { return version; }
    static void SetVersion(const std::string& text) { version = text; }
    static float fpsValue();
    static bool NetAvailable();
    static bool IsWifi();
    static std::string DeviceModel();
    static std::string deviceUniqueIdentifier();
    static std::string GetGraphicsDeviceName();
    static std::string GetDeviceModelKey() { return "Android"; }
    static bool IsNotSupportStencil();
    static bool CheckAndorid64bBit() { return sizeof(void*) == 8; }
    static bool Check64bBit() { return sizeof(void*) == 8; }
    static bool IsIphoneX();
    static bool IsWidthResolution();
    static bool IsFixFullWidth();
    static std::string GetLocalIPAddress();
    static void SetNetworkIpAddress(const std::optional<std::string>& text) {
        networkIpAddress = text;
    }
    static std::optional<std::string> GetNetworkIpAddress() { return networkIpAddress; }
    static bool GetIsSplitPackage() { return isSplitPackage; }
    static void SetIsSplitPackage(bool value) { isSplitPackage = value; }
    static bool useAssetBundle();
    static bool IsDebugMode();
    static void SetLoadingAssetAsync(bool value);
    static void TempDebug(bool value);
    static bool IsInternal();
    static std::string SdkName();
    static std::string GetRemotePatchVersion();
    static std::optional<std::string> GetGameServer();
    static std::optional<std::string> GetPayServer();
    static std::optional<std::string> GetSDK();
    // Whether the app is older than the minimum app version of the update information,
    // comparing only the components both versions have.
    static bool NeedUpdateApp();
    static bool NeedUpdateApp(std::string_view appVersion, std::string_view minimumVersion);
    static std::string TEXT(const std::string& text);
    // The client-side translation only (no Lua); the text itself when none is set.
    static std::string TEXTWithoutLua(const std::string& text);
    static void LuaGC();
    static void ClearMemory();
    static void DumpAssets();
    static void EnableDebug(bool on);
    static void EnableLog(bool on);
    static bool IsForGAUGE() { return false; }
    static void ApplicationQuit();
    static void LaunchAppDetail();
    static void ReloadGame(const std::string& sceneName);
    static std::string GetOpenUDID();
    static void CopyTextToClipboard(const std::string& text);
    static bool IsAppInstalled(int32_t appType);
    // Editor hooks and device no-ops.
    static void AddEditorUpdate(Engine::Object*, Engine::Object*) {}
    static void RemoveEditorUpdate(Engine::Object*, Engine::Object*) {}
    static void UpdateEditTime() {}
    static void Update() {}
    static void Vibrate() {}
    static void SetDebugDrawDirty() {}
    static void CleanTouchTipsInfo() {}
    static std::string GetTouchTipsInfo() { return ""; }

    // ---- scene graph and components (UtilScene.cpp) ----------------------------------------
    // Component types by registered name (full or short). A null start object or transform is
    // a caller error (std::invalid_argument) unless a helper says otherwise.
    static std::shared_ptr<Engine::Component> AddComponent(Engine::GameObject* go,
                                                           std::string_view type);
    template <class T>
    static std::shared_ptr<T> AddComponent(Engine::GameObject* go) {
        return Start(go, "AddComponent")->AddComponent<T>();
    }
    // The existing component of the type, else a new one.
    static std::shared_ptr<Engine::Component> CreateComponent(Engine::GameObject* go,
                                                              std::string_view type);
    template <class T>
    static std::shared_ptr<T> CreateComponent(Engine::GameObject* go) {
        if (auto c = Start(go, "CreateComponent")->GetComponent<T>()) return c;
        return go->AddComponent<T>();
    }
    static std::shared_ptr<Engine::Component> GetComponent(Engine::GameObject* go,
                                                           std::string_view type);
    // On the object or its active descendants.
    static std::shared_ptr<Engine::Component> GetComponentInChildren(Engine::GameObject* go,
                                                                     std::string_view type);
    // Destroys at once every component of the type.
    static void ClearComponents(Engine::GameObject* go, std::string_view type);
    // Destroys the object's T after t seconds, at once when t is exactly 0.
    template <class T>
    static void RemoveComponent(Engine::GameObject* go, float t) {
        auto c = Start(go, "RemoveComponent")->GetComponent<T>();
        if (!c) return;
        if (t == 0)
            Engine::DestroyImmediate(c.get());
        else
            Engine::Destroy(c.get(), t);
    }
    // At the end of the frame.
    static void DestroyGameObject(Engine::GameObject* go);
    // The descendant at the relative path "a/b/c", or null.
    static Engine::GameObject* Child(Engine::GameObject* go, std::string_view path);
    static Engine::GameObject* Child(Engine::Transform* t, std::string_view path);
    // The same path from the node's parent (a node without a parent is a caller error).
    static Engine::GameObject* Peer(Engine::GameObject* go, std::string_view path);
    static Engine::GameObject* Peer(Engine::Transform* t, std::string_view path);
    // Component T on the node at the path: null when the node or the target is missing for
    // the object and transform forms; the component form expects the path to exist.
    template <class T>
    static T* Get(Engine::GameObject* go, std::string_view path) {
        return go ? Get<T>(go->transform(), path) : nullptr;
    }
    template <class T>
    static T* Get(Engine::Transform* t, std::string_view path) {
        Engine::Transform* n = t ? t->Find(path) : nullptr;
        return n ? n->gameObject()->GetComponent<T>().get() : nullptr;
    }
    template <class T>
    static T* Get(Engine::Component* c, std::string_view path) {
        Engine::GameObject* n = Child(Start(c, "Get")->transform(), path);
        if (!n) throw std::invalid_argument("Util.Get: no node at path " + std::string(path));
        return n->GetComponent<T>().get();
    }
    // Depth first by exact name; ChildRecursion never compares the object itself, the others
    // compare the root first.
    static Engine::GameObject* ChildRecursion(Engine::GameObject* go, std::string_view name);
    static Engine::Transform* FindRecursivity(Engine::Transform* root, std::string_view name);
    static Engine::Transform* SearchChildByName(Engine::Transform* root, std::string_view name) {
        return FindRecursivity(root, name);
    }
    static Engine::Transform* FindTransformByName(Engine::Transform* root, std::string_view name) {
        return FindRecursivity(root, name);
    }
    // Destroys every child's object, last child first (nothing for null).
    static void ClearChild(Engine::Transform* t);
    static std::string GetGameObjectAbsPath(Engine::GameObject* go);
    // Parents the effect to the joint found below obj, keeping the effect's local pose.
    static bool AttachEffect(Engine::GameObject* obj, Engine::GameObject* effect,
                             std::string_view attachJoint);
    static bool IsNodeBottomQuad(Engine::Transform* t);
    // On the object and its active descendants (inactive ones keep theirs).
    static void SetObjectLayer(Engine::GameObject* go, int layer);
    static std::string GetAdjustPrefabName(std::string_view name);
    static std::shared_ptr<Engine::GameObject> GetGuideInfoGameObject(const std::string& name);
    static const std::string cloneStr;  // "(Clone)"

    // ---- pointer and UI (UtilUI.cpp) --------------------------------------------------------
    static bool IsOverUI();
    static Engine::Vector2 ScreenPointToLocalPointInRectangle(Engine::RectTransform* rect,
                                                              const Engine::Vector2& screenPoint,
                                                              Engine::Camera* camera);
    static Engine::Vector3 ScreenPointToWorldPointInRectangle(Engine::RectTransform* rect,
                                                              const Engine::Vector2& screenPoint,
                                                              Engine::Camera* camera);
    static Engine::Vector2 WorldToScreenPoint(Engine::Camera* camera,
                                              const Engine::Vector3& worldPoint);
    static Engine::RectTransform* GetRectTransform(Engine::Transform* t);
    static float GetLayoutFlexibleHeight(Engine::Transform* t);
    static float GetLayoutFlexibleWidth(Engine::Transform* t);
    static float GetLayoutMinHeight(Engine::Transform* t);
    static float GetLayoutMinWidth(Engine::Transform* t);
    static float GetLayoutPreferredHeight(Engine::Transform* t);
    static float GetLayoutPreferredWidth(Engine::Transform* t);
    // The touch-gesture settings: the drag recognizer's move tolerance on the GameManager
    // object, and one more camera for the screen ray caster on the InputManager object.
    static void SetMoveTolerance(float tolerance);
    static void AddScreenRaycasterCamera(Engine::Camera* camera);
    // The first change of the toggle calls back with its state; later changes call nothing.
    static void AddToggleListener(Engine::Toggle* toggle, BoolDelagete callback);
    // Every change calls back with an empty array.
    static void SliderOnChangeListener(Engine::Slider* slider, VoidDelegateXArgs callback);
    // The UIShake component of the object: its play flag, its enabled state.
    static void SetUIShakePlay(Engine::GameObject* go, bool play);
    static void SetUIShakeEnabled(Engine::GameObject* go, bool enabled);

    // ---- tweens (UtilTween.cpp) -----------------------------------------------------------
    // The UI tween package's kinds on the object: position (its anchored position), scale,
    // rotation, its graphic's colour and alpha, its canvas group's alpha. style: 0 once, 1 loop,
    // 2 ping-pong; method: 0 linear, 1 ease in, 2 ease out, 3 ease in and out, 4 bounce in,
    // 5 bounce out. newObj false restarts the object's tween of that kind (added when missing),
    // true adds another. The tween's earlier finish listeners are dropped and `finished` (may
    // be empty) is called once when a once tween ends. A null object is a caller error.
    using TweenFinished = std::function<void()>;
    static void PosTween(Engine::GameObject* go, float duration, const Engine::Vector3& pos,
                         int32_t style, int32_t method, TweenFinished finished, bool newObj);
    static void ScaleTween(Engine::GameObject* go, float duration, const Engine::Vector3& scale,
                           int32_t style, int32_t method, TweenFinished finished, bool newObj);
    static void RotTween(Engine::GameObject* go, float duration, const Engine::Quaternion& rot,
                         int32_t style, int32_t method, TweenFinished finished, bool newObj);
    static void ColorTween(Engine::GameObject* go, float duration, const Engine::Color& color,
                           int32_t style, int32_t method, TweenFinished finished, bool newObj);
    static void CGAlphaTween(Engine::GameObject* go, float duration, float alpha, int32_t style,
                             int32_t method, TweenFinished finished, bool newObj);
    static void AlphaTween(Engine::GameObject* go, float duration, float alpha, int32_t style,
                           int32_t method, TweenFinished finished, bool newObj);

    // ---- animation, particles, rendering and video (UtilRender.cpp) -----------------------
    // "" for a null animator or one without a controller.
    static std::string GetRuntimeAnimatorControllerName(Engine::Animator* animator);
    // The clips of the object's animator controller; none (with the warning "当前没有Animator")
    // without an animator, none without a controller.
    static std::optional<std::vector<std::shared_ptr<Engine::AnimationClip>>> GetRunAnimationClips(
        Engine::GameObject* go);
    // The object's particle system gets a size over lifetime that is the straight line from
    // (startTime, startValue) to (endTime, endValue), times 1.5; nothing without one.
    static void AddSizeOverLifetime(Engine::GameObject* go, float startTime, float startValue,
                                    float endTime, float endValue);
    // Every particle system in the loaded scenes (and the kept objects) stops.
    static void StopParticles();
    // The corners of the camera's view at the distance along its forward axis: top left, top
    // right, bottom left, bottom right.
    static std::vector<Engine::Vector3> GetCorners(Engine::Camera* camera, float distance);
    // A video clip of the built-in resources (never from bundles), or null.
    static std::shared_ptr<Engine::VideoClip> GetVideoClipByPath(const std::string& path);
    // The full-screen movie of the resources layer (host().playMovie), then the callback with
    // no arguments.
    static void PlayMovie(const std::string& videoPath, VoidDelegateXArgs callback);

    // Buffers of IsOverUI (main thread only).
    static std::vector<Engine::RaycastResult> results;
    static Engine::Vector2 bufVec;
    static Engine::PointerEventData bufEventData;

private:
    template <class N>
    static N* Start(N* node, const char* helper) {
        if (!node) throw std::invalid_argument(std::string("Util.") + helper + ": null object");
        return node;
    }
};

}  // namespace Kiv
