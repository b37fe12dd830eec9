#pragma once
// Keeps a UI element over a point of the 3D world: the target is projected through the game
// camera, the screen point goes through the UI camera into the element's parent, and the
// element is scaled with the target's distance to the game camera. With alwayInScreen an element
// whose target is off screen is pinned to the screen edge, where it shows its edge marker (the
// background, arrow, icon and text parts found by name). The follower runs only once both
// cameras and the target are set: callers set the cameras first.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Kiv {

class UIFollowTarget : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIFollowTarget"; }

    // The scene canvas whose size bounds where followers may go.
    static constexpr const char* kSceneCanvasPath = "ui_root/scene_canvas";
    static constexpr float boundNum = 200;

    float MAX_SCALE = 1.25f;
    float MIN_SCALE = 0.35f;
    bool alwayInScreen = false;
    // The pivot coordinate used while pinned to each edge.
    float topAnchor = 1;
    float leftAnchor = 0;
    float bottomAnchor = 0;
    float rightAnchor = 0;
    Engine::Vector2 originPivot;
    Engine::WeakRef<Engine::Transform> bgTran, arrowTran, iconTran, textTran;
    Engine::RectTransform* rectTran() const;
    // Below this screen height a pinned element sorts on top.
    int posForTop = 0;
    // The left and top margins are the screen width and height divided by this.
    int hOffset = 25;
    float _dist = 18;
    float _w_percent = 0;
    float _h_percent = 0;
    bool _isUpdateScale = false;
    Engine::Vector3 followOffset;

    // Setting a camera only stores it; setting the target starts the follower when both
    // cameras are set (none logs an assertion and a warning, and leaves the follower idle).
    Engine::Transform* targetTran() const { return _targetTran.get(); }
    void set_targetTran(Engine::Transform* target);
    Engine::Camera* gameCamera() const { return _gameCamera.get(); }
    void set_gameCamera(Engine::Camera* camera);
    Engine::Camera* uiCamera() const { return _uiCamera.get(); }
    void set_uiCamera(Engine::Camera* camera);

    // Each finds the named part under the element (missing parts are skipped).
    void SetBgObj(const std::string& bg);
    void SetArrow(const std::string& arrow);
    void SetTextObj(const std::string& textObj);
    // The edge icon at objPath shows the sprite at iconPath.
    void SetIcon(const std::string& iconPath, const std::string& objPath);
    void SetOnTopPos(int hPos) { posForTop = hPos; }
    void SetPivot(float top, float bottom, float left, float right);
    void SetBoundScale(float pScale) { _changeScale = pScale; }
    void SetChildsVisible(bool val);

    // dist over the target's distance to the game camera (not clamped).
    float GetFormat() const;
    float GetScale() const;
    // Where the element goes, in the UI camera's world (pins it first when it must).
    Engine::Vector3 GetNowPosition();
    // Moves the element under its parent; false when it stays where it is.
    bool UpdatePosition();

    // The sizes every follower shares, read once per process: half the screen, and the scene
    // canvas. A new screen or scene canvas (a test, a resolution change) reads them again.
    static void ResetSharedSizes();
    static float halfScreenWidth();
    static float halfScreenHeight();
    static bool canvasSizeRead() { return Shared().initUiRect; }

    static void RegisterType();

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct SharedSizes {
        bool screenRead = false;
        float halfScreenWidth = 0, halfScreenHeight = 0;
        bool initUiRect = false;
        float uiRectBoundWidth = 0, uiRectBoundHeight = 0;
        float uiRectHalfWidth = 0, uiRectHalfHeight = 0;
    };
    static SharedSizes& Shared();
    static void ReadScreen();
    static void ReadCanvas();

    bool Ready() const;
    // Enables the follower exactly when it can run, and places the element when it does.
    void StartFollow();
    void Follow();
    Engine::Transform* FindPart(const std::string& path) const;
    // The canvas sorting, background sprite, ray-cast receiver and marker parts of a pinned or
    // free element; applied only when that state changes.
    void ApplyEdgeState(bool pinned, bool onTop);

    float _changeScale = 1;
    Engine::WeakRef<Engine::Camera> _gameCamera, _uiCamera;
    Engine::WeakRef<Engine::Transform> _targetTran;
    // The last state ApplyEdgeState applied (pinned | onTop << 1); none forces the next one.
    static constexpr int kNoEdgeState = -1;
    int _edgeState = kNoEdgeState;
};

// The holder of an object's overhead UI: "TopUI_" + the owner's name, under the canvas (local
// values kept), following the target with the overhead height and distance.
std::shared_ptr<Engine::GameObject> MakeTopUIHolder(const Engine::GameObject& owner,
                                                    Engine::GameObject* canvas,
                                                    Engine::Camera* uiCamera,
                                                    Engine::Camera* gameCamera,
                                                    Engine::Transform* target);

}  // namespace Kiv
