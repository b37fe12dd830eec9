/*
 * Builds the surroundings that world-anchored UI needs in a test: cameras and canvas, asset
 * bundles, a running resource manager and a log recorder. WorldUIResources writes the templates of
 * WorldUIAssets to a temporary folder and steps the runtime until the manager has initialised;
 * WorldUIScene and LogLines can be used beside it. Scene, resources and log all change
 * process-wide state, such as screen size, resource paths, clock and log handlers. The first two
 * undo this in their destructors, LogLines only through Remove, so two scenes or two resource sets
 * must not overlap in time.
 */
#pragma once
// A battle scene's two views for world-anchored UI: the game camera "MainCamera" at the origin
// looking along +Z (60 degrees, 16:9), and the UI camera "ui_camera" (orthographic, 360 units
// half height) showing the camera-space canvas "ui_root/scene_canvas" scaled from 1280 by 720.
// On a 1280 by 720 screen a point of the canvas sits at its screen pixel less the screen centre.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "kivpack/BuildSet.h"
#include "resources/AssetWrap.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"
#include "util/Debugger.h"
#include "world/ui/UIFollowTarget.h"

namespace KivTest {

class WorldUIScene {
public:
    explicit WorldUIScene(int width = 1280, int height = 720) {
        // Screen size and shared follower sizes are global, so they are set before anything is
        // built, and sizes left by an earlier test do not leak in.
        Engine::Screen::SetResolution(width, height);
        Kiv::UIFollowTarget::ResetSharedSizes();
        gameCameraObject = Engine::GameObject::Create("MainCamera");
        gameCameraObject->set_tag("MainCamera");
        gameCamera = gameCameraObject->AddComponent<Engine::Camera>();
        uiCameraObject = Engine::GameObject::Create("ui_camera");
        uiCamera = uiCameraObject->AddComponent<Engine::Camera>();
        uiCamera->orthographic = true;
        // Half of 720, so the view is 720 units high and one canvas unit covers one pixel on the
        // default screen, where the scaler's factor is 1: screen pixel (800, 400) is canvas point
        // (160, 40).
        uiCamera->orthographicSize = 360;
        uiRoot = Engine::GameObject::Create("ui_root");
        canvasObject = Engine::RectTransform::CreateGameObject("scene_canvas", uiRoot->transform());
        auto scaler = canvasObject->AddComponent<Engine::CanvasScaler>();
        scaler->referenceResolution = {1280, 720};
        canvas = canvasObject->AddComponent<Engine::Canvas>();
        canvas->set_renderMode(Engine::RenderMode::ScreenSpaceCamera);
        canvas->set_worldCamera(uiCamera.get());
        canvas->set_planeDistance(100);
    }
    // The body runs before the members are released, and clears the global sizes so that the next
    // test does not inherit them.
    ~WorldUIScene() {
        Kiv::UIFollowTarget::ResetSharedSizes();
        Engine::Screen::Reset();
    }

    Engine::Transform* canvasTransform() const { return canvasObject->transform(); }

    // A UI element under the canvas with a follower that has both cameras.
    std::shared_ptr<Engine::GameObject> Element(const std::string& name) {
        // Only the cameras are set here; the test has to give the follower its target.
        auto go = Engine::RectTransform::CreateGameObject(name, canvasTransform());
        auto follow = go->AddComponent<Kiv::UIFollowTarget>();
        follow->set_gameCamera(gameCamera.get());
        follow->set_uiCamera(uiCamera.get());
        return go;
    }
    std::shared_ptr<Engine::GameObject> Target(const std::string& name,
                                               const Engine::Vector3& position) {
        auto go = Engine::GameObject::Create(name);
        go->transform()->set_position(position);
        return go;
    }

    std::shared_ptr<Engine::GameObject> gameCameraObject, uiCameraObject, uiRoot, canvasObject;
    std::shared_ptr<Engine::Camera> gameCamera, uiCamera;
    std::shared_ptr<Engine::Canvas> canvas;
};

// The UI templates of tips and bars, written as real bundles: the battle tips with their named
// parts, the progress bar, a tips model, the three dodge pictures, and a unit model with joints.
struct WorldUIAssets {
    static constexpr const char* kDodge = "Assets/UI/battle/head_ui/head_dodge.prefab";
    static constexpr const char* kCritical = "Assets/UI/battle/head_ui/head_criticital.prefab";
    static constexpr const char* kTipsModel = "Assets/UI/tips/BuildTips.prefab";
    static constexpr const char* kUnit = "Assets/Models/Unit.prefab";
    static constexpr const char* kHeroBar = "Assets/UI/blood/prefab/HeroBar.prefab";
    static constexpr const char* kSoldierBar = "Assets/UI/blood/prefab/SoldierBar.prefab";
    static constexpr const char* kBareBloodBar = "Assets/UI/blood/prefab/BareBloodBar.prefab";
    static constexpr const char* kHighlight = "Assets/UI/blood/prefab/BossHighlight.prefab";
    static constexpr const char* kEffect = "Assets/UI/effect/TitleGlow.prefab";
    static constexpr const char* kStar = "Assets/UI/icons/star.png";
    static constexpr const char* kQualityTwo = "Assets/UI/icons/quality2.png";
    // The lost piece: a highlight and a fade image, each 6 high, the fade anchored right.
    static constexpr const char* kHighlightTemplate = R"({"name": "BossBloodHighlight",
        "transform": {"rect": {}},
        "components": [{"type": "Kiv.BossBloodHighlight",
                        "fields": {"img": {"ref": "hl"}, "imgFade": {"ref": "fade"}}}],
        "children": [
          {"name": "ImgC_BloodHighlight", "transform": {"rect": {"sizeDelta": [1, 6]}},
           "components": [{"type": "Engine.Image", "id": "hl"}, {"type": "Kiv.UIAlpha"}]},
          {"name": "ImgC_BloodFade",
           "transform": {"rect": {"pivot": [1, 0.5], "sizeDelta": [1, 6]}},
           "components": [{"type": "Engine.Image", "id": "fade"}, {"type": "Kiv.UIAlpha"}]}]})";

    // Returns a description only; the files appear when the caller writes the set. The last
    // argument of AddAsset names the bundle, so the hero bar in ui/blood takes its sprites from
    // another bundle, ui/icons.
    static KivPack::BuildSet Assets() {
        KivPack::BuildSet set;
        for (const char* picture :
             {"Assets/UI/icon_bundles/battle_number/icon_gedang01.png",
              "Assets/UI/icon_bundles/battle_number/icon_gedang_fanti01.png",
              "Assets/UI/icon_bundles/battle_number/icon_gedang_english01.png"})
            set.AddAsset(picture, "Engine.Sprite", R"({"rect": [0, 0, 2, 2]})", "ui/icons");
        set.AddAsset(kDodge, "Engine.GameObject", R"({"name": "head_dodge", "children": [
            {"name": "Nego_GeDang", "children": [
              {"name": "ImgC_GeDang", "components": [{"type": "Engine.Image"}]}]}]})",
                     "ui/head_ui");
        set.AddAsset(kCritical, "Engine.GameObject", R"({"name": "head_criticital", "children": [
            {"name": "Nego_BaoJi", "children": [
              {"name": "TxtC_Value", "components": [
                {"type": "Engine.Text", "fields": {"text": " 0 "}}]}]}]})",
                     "ui/head_ui");
        // The bar starts empty with fillAmount 0, and ProgTime is a sibling of Bg, not a child.
        set.AddAsset("Assets/UI/blood/prefab/ProgBarAndText.prefab", "Engine.GameObject",
                     R"({"name": "ProgBarAndText", "children": [
            {"name": "Bg", "components": [{"type": "Engine.Image"}], "children": [
              {"name": "ProgBar", "components": [
                {"type": "Engine.Image", "fields": {"type": 3, "fillAmount": 0}}]}]},
            {"name": "ProgTime", "components": [{"type": "Engine.Text"}]}]})",
                     "ui/blood");
        set.AddAsset(kTipsModel, "Engine.GameObject", R"({"name": "BuildTips",
            "components": [{"type": "Engine.Image"}],
            "children": [{"name": "Icon", "components": [{"type": "Engine.Image"}]}]})",
                     "ui/tips");
        // This sprite is 2 by 2 and the next 4 by 4, so the rect shows which of the two an image
        // holds.
        set.AddAsset(kStar, "Engine.Sprite", R"({"rect": [0, 0, 2, 2]})", "ui/icons");
        set.AddAsset(kQualityTwo, "Engine.Sprite", R"({"rect": [0, 0, 4, 4]})", "ui/icons");
        // Both references are spliced into the hero bar's JSON as field values, so each must stay
        // one whole JSON object.
        const std::string normal =
            std::string(R"({"asset": ")") + kStar + R"(", "type": "Engine.Sprite"})";
        const std::string two =
            std::string(R"({"asset": ")") + kQualityTwo + R"(", "type": "Engine.Sprite"})";
        // A hero's bar with every part; a soldier's without the blood image; one whose blood
        // image has no sprite switcher.
        set.AddAsset(kHeroBar, "Engine.GameObject",
                     R"({"name": "HeroBar", "children": [
            {"name": "Nego_HeadBar", "children": [
              {"name": "BloodBar", "children": [
                {"name": "ImgC_Blood", "components": [
                  {"type": "Engine.Image", "fields": {"type": 3}},
                  {"type": "Kiv.UISpriteChange", "fields": {"NormalSprite": )" +
                         normal + R"(, "HighLightedSprite": )" + two +
                         R"(}}]}]},
              {"name": "SkillBar", "children": [
                {"name": "ImgC_Skill", "components": [{"type": "Engine.Image"}]}]},
              {"name": "TxtC_Name", "components": [{"type": "Engine.Text"}]},
              {"name": "TxtC_Blood", "components": [{"type": "Engine.Text"}]}]},
            {"name": "Nego_NameLevel", "children": [
              {"name": "TxtC_Level", "components": [{"type": "Engine.Text"}]}]},
            {"name": "Nego_ArtifactInfo", "children": [
              {"name": "ImgC_Bg", "components": [{"type": "Engine.Image"},
                {"type": "Kiv.UISpriteChange", "fields": {"PressSprite": )" +
                         two + R"(}}]},
              {"name": "ImgC_Artifact", "components": [{"type": "Engine.Image"}]},
              {"name": "Nego_Star", "children": [
                {"name": "ImgC_Star1", "components": [{"type": "Engine.Image"}]}]}]},
            {"name": "Nego_CelHeroHeadTitle", "children": [
              {"name": "CelHeroHeadTitle", "active": false,
               "components": [{"type": "Engine.Image"}]}]},
            {"name": "Nego_Order"}]})",
                     "ui/blood");
        set.AddAsset(kSoldierBar, "Engine.GameObject", R"({"name": "SoldierBar", "children": [
            {"name": "Nego_HeadBar", "children": [{"name": "BloodBar"}]}]})",
                     "ui/blood");
        set.AddAsset(kBareBloodBar, "Engine.GameObject", R"({"name": "BareBloodBar",
            "children": [{"name": "Nego_HeadBar", "children": [
              {"name": "BloodBar", "children": [
                {"name": "ImgC_Blood", "components": [{"type": "Engine.Image"}]}]}]}]})",
                     "ui/blood");
        // Inside this template img and imgFade refer to the ids hl and fade, so an id and its ref
        // must be changed together.
        set.AddAsset(kHighlight, "Engine.GameObject", kHighlightTemplate, "ui/blood");
        set.AddAsset(kEffect, "Engine.GameObject", R"({"name": "TitleGlow"})", "ui/effect");
        // gua_hp hangs under body and gua_top straight under the root. With no offset given for
        // body they lie 18 and 36 along z, so a follower's position shows which joint it took.
        set.AddAsset(kUnit, "Engine.GameObject", R"({"name": "Unit", "children": [
            {"name": "body", "children": [
              {"name": "gua_hp", "transform": {"position": [0, 0, 18]}}]},
            {"name": "gua_top", "transform": {"position": [0, 0, 36]}}]})",
                     "models");
        return set;
    }
};

// The resource manager and the pool over those bundles in a temporary folder.
class WorldUIResources {
public:
    // The path and clock functions capture this, so the object must stay alive and in place while
    // they are installed; the destructor takes them out.
    explicit WorldUIResources(Engine::Runtime& runtime) : _runtime(runtime) {
        auto& s = Kiv::ResourceManager::settings();
        s = {};
        s.streamingAssetsPath = [this] { return (dir / "streaming").string(); };
        s.persistentDataPath = [this] { return (dir / "data").string(); };
        Kiv::AssetWrap::SetClock([this] { return now; });
        // Written before the manager starts, in asset_bundle below the streaming path, so that the
        // files are in place when Initialize runs.
        WorldUIAssets::Assets().Write(dir / "streaming/asset_bundle");
        // The pool is made before the manager and destroyed after it, so it exists for the
        // manager's whole life.
        poolObject = Engine::GameObject::Create("PrefabPoolManager");
        pool = poolObject->AddComponent<Kiv::PrefabPoolManager>();
        managerObject = Engine::GameObject::Create("ResourceManager");
        manager = managerObject->AddComponent<Kiv::ResourceManager>();
        auto init = manager->StartCoroutine(manager->Initialize());
        // The coroutine needs frames to advance, so the runtime is stepped until it is done, for
        // ten frames or 1 s of test time at the most.
        for (int i = 0; i < 10 && !init.isDone(); ++i) Step(1, 0.1);
        // EXPECT records a failure but lets the constructor go on; gtest's fatal ASSERT macros
        // cannot be used in a constructor.
        EXPECT_TRUE(manager->isFinish());
    }
    // Settings and clock are cleared last, so code that runs while the two objects are destroyed
    // can still use the paths and the time.
    ~WorldUIResources() {
        Engine::DestroyImmediate(managerObject);
        Engine::DestroyImmediate(poolObject);
        Kiv::ResourceManager::settings() = {};
        Kiv::AssetWrap::SetClock(nullptr);
    }
    // The clock moves before the runtime does, so code in a frame reads the time at that frame's
    // end: from 0, Step(4, 0.25) runs frames at 0.25, 0.5, 0.75 and 1.
    void Step(int frames, double dt) {
        for (int i = 0; i < frames; ++i) {
            now += dt;
            _runtime.Step(dt);
        }
    }

    // Declared first, so the folder is destroyed after the members below.
    TempDir dir;
    double now = 0;
    std::shared_ptr<Engine::GameObject> poolObject, managerObject;
    std::shared_ptr<Kiv::PrefabPoolManager> pool;
    std::shared_ptr<Kiv::ResourceManager> manager;

private:
    Engine::Runtime& _runtime;
};

// Every log line the client writes (by level) and the engine writes (by type).
struct LogLines : Kiv::IDebugger {
    struct Line {
        Kiv::LogLevel level;
        std::string message;
    };
    std::vector<Line> lines;
    std::vector<std::pair<Engine::LogType, std::string>> engineLines;
    // The id from AddHandler, which Remove needs to unhook the engine side.
    int handler = 0;

    void Message(const Kiv::LogEventArgs& e) override { lines.push_back({e.Level, e.Message}); }
    // Matches the exact level and any substring, so an empty part counts every line of that level.
    int Count(Kiv::LogLevel level, const std::string& part) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.level == level && l.message.find(part) != std::string::npos;
        return n;
    }
    // Compares the whole message, unlike Count: for the line "load failed", the text "load" gives
    // 0.
    int EngineCount(Engine::LogType type, const std::string& text) const {
        int n = 0;
        for (const auto& [t, m] : engineLines) n += t == type && m == text;
        return n;
    }

    // Hooks the log in twice, for client lines and for engine lines. Each Install needs its
    // Remove, otherwise the engine handler stays registered and the console echo stays off.
    static std::shared_ptr<LogLines> Install() {
        auto log = std::make_shared<LogLines>();
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        // The handler holds a weak reference, so it does not keep the log alive by itself; once
        // the log is gone, lock fails and engine lines are dropped.
        std::weak_ptr<LogLines> weak = log;
        log->handler = Engine::Debug::AddHandler(
            [weak](Engine::LogType type, const std::string& message, const std::string&) {
                if (auto l = weak.lock()) l->engineLines.emplace_back(type, message);
            });
        return log;
    }
    // Turns the console echo on whatever it was before Install, so with two logs installed the
    // first Remove already brings it back.
    static void Remove(const std::shared_ptr<LogLines>& log) {
        Engine::Debug::RemoveHandler(log->handler);
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
};

}  // namespace KivTest
