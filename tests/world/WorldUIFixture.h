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
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "util/Debugger.h"
#include "world/ui/UIFollowTarget.h"

namespace KivTest {

class WorldUIScene {
public:
    explicit WorldUIScene(int width = 1280, int height = 720) {
        Engine::Screen::SetResolution(width, height);
        Kiv::UIFollowTarget::ResetSharedSizes();
        gameCameraObject = Engine::GameObject::Create("MainCamera");
        gameCameraObject->set_tag("MainCamera");
        gameCamera = gameCameraObject->AddComponent<Engine::Camera>();
        uiCameraObject = Engine::GameObject::Create("ui_camera");
        uiCamera = uiCameraObject->AddComponent<Engine::Camera>();
        uiCamera->orthographic = true;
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
    ~WorldUIScene() {
        Kiv::UIFollowTarget::ResetSharedSizes();
        Engine::Screen::Reset();
    }

    Engine::Transform* canvasTransform() const { return canvasObject->transform(); }

    // A UI element under the canvas with a follower that has both cameras.
    std::shared_ptr<Engine::GameObject> Element(const std::string& name) {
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

// Every log line the client writes (by level) and the engine writes (by type).
struct LogLines : Kiv::IDebugger {
    struct Line {
        Kiv::LogLevel level;
        std::string message;
    };
    std::vector<Line> lines;
    std::vector<std::pair<Engine::LogType, std::string>> engineLines;
    int handler = 0;

    void Message(const Kiv::LogEventArgs& e) override { lines.push_back({e.Level, e.Message}); }
    int Count(Kiv::LogLevel level, const std::string& part) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.level == level && l.message.find(part) != std::string::npos;
        return n;
    }
    int EngineCount(Engine::LogType type, const std::string& text) const {
        int n = 0;
        for (const auto& [t, m] : engineLines) n += t == type && m == text;
        return n;
    }

    static std::shared_ptr<LogLines> Install() {
        auto log = std::make_shared<LogLines>();
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        std::weak_ptr<LogLines> weak = log;
        log->handler = Engine::Debug::AddHandler(
            [weak](Engine::LogType type, const std::string& message, const std::string&) {
                if (auto l = weak.lock()) l->engineLines.emplace_back(type, message);
            });
        return log;
    }
    static void Remove(const std::shared_ptr<LogLines>& log) {
        Engine::Debug::RemoveHandler(log->handler);
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
};

}  // namespace KivTest
