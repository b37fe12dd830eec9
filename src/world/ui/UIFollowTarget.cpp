/*
 * Keeps a canvas element over a world object. LateUpdate projects the target through the game
 * camera, shifts the screen point by an amount that depends on distance, turns it into a world
 * point with the UI camera and writes it as a position under the parent. With alwayInScreen on, a
 * point beyond the screen limits is pinned to the edge and the element changes to its marker look.
 * Both cameras and the target are needed, and setting the target starts the follower, so it comes
 * last. Screen and canvas sizes are cached once for all followers.
 */
#include "world/ui/UIFollowTarget.h"

#include <cmath>
#include <mutex>

#include "engine/app/Screen.h"
#include "engine/assets/AssetType.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "resources/ResourceManager.h"
#include "ui/UISpriteChange.h"
#include "ui/UISpriteState.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (UIFollowTarget::RegisterType(), true);

// A camera at the target gives an infinite scale; a tiny distance keeps it finite, and the
// canvas box then keeps the element where it is.
constexpr float kMinDistance = 1e-6f;

// The marker parts are optional, so one that was not set or is gone is passed over.
void SetActive(const Engine::WeakRef<Engine::Transform>& part, bool active) {
    if (Engine::Transform* t = part.get()) t->gameObject()->SetActive(active);
}
}  // namespace

void UIFollowTarget::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIFollowTarget, Engine::Behaviour>("Kiv.UIFollowTarget")
            .Field("alwayInScreen", &UIFollowTarget::alwayInScreen)
            .Field("topAnchor", &UIFollowTarget::topAnchor)
            .Field("leftAnchor", &UIFollowTarget::leftAnchor)
            .Field("bottomAnchor", &UIFollowTarget::bottomAnchor)
            .Field("rightAnchor", &UIFollowTarget::rightAnchor)
            .Field("posForTop", &UIFollowTarget::posForTop)
            .Field("hOffset", &UIFollowTarget::hOffset)
            .Field("_dist", &UIFollowTarget::_dist)
            .Field("_w_percent", &UIFollowTarget::_w_percent)
            .Field("_h_percent", &UIFollowTarget::_h_percent)
            .Field("_isUpdateScale", &UIFollowTarget::_isUpdateScale)
            .Field("followOffset", &UIFollowTarget::followOffset);
    });
}

// ---- shared sizes ---------------------------------------------------------------------------

UIFollowTarget::SharedSizes& UIFollowTarget::Shared() {
    static SharedSizes sizes;
    return sizes;
}

void UIFollowTarget::ResetSharedSizes() {
    // Clears both latches, so the next read fetches the screen and canvas sizes again. Needed
    // after a size change, since the cached values are otherwise kept for good.
    Shared() = {};
}

void UIFollowTarget::ReadScreen() {
    SharedSizes& s = Shared();
    if (s.screenRead) return;
    s.screenRead = true;
    // Halved as integers before the cast: a width of 1921 gives 960, not 960.5.
    s.halfScreenWidth = static_cast<float>(Engine::Screen::width() / 2);
    s.halfScreenHeight = static_cast<float>(Engine::Screen::height() / 2);
}

float UIFollowTarget::halfScreenWidth() {
    ReadScreen();
    return Shared().halfScreenWidth;
}

float UIFollowTarget::halfScreenHeight() {
    ReadScreen();
    return Shared().halfScreenHeight;
}

void UIFollowTarget::ReadCanvas() {
    SharedSizes& s = Shared();
    if (s.initUiRect) return;
    // Without the canvas nothing is latched: the next follower (or frame) reads it again.
    auto canvas = Engine::GameObject::Find(kSceneCanvasPath);
    Engine::RectTransform* rect = canvas ? Engine::RectTransform::Of(canvas.get()) : nullptr;
    if (!rect) return;
    Engine::Rect r = rect->rect();
    s.uiRectBoundWidth = r.width;
    s.uiRectBoundHeight = r.height;
    // The half sizes are widened by boundNum, so an element may go that far past the canvas edge
    // before it counts as outside. The bound sizes above are the full, unwidened ones.
    s.uiRectHalfWidth = r.width * 0.5f + boundNum;
    s.uiRectHalfHeight = r.height * 0.5f + boundNum;
    s.initUiRect = true;
}

// ---- references -----------------------------------------------------------------------------

Engine::RectTransform* UIFollowTarget::rectTran() const {
    return Engine::RectTransform::Of(transform());
}

void UIFollowTarget::set_gameCamera(Engine::Camera* camera) {
    _gameCamera = Engine::WeakRef<Engine::Camera>(camera);
}

void UIFollowTarget::set_uiCamera(Engine::Camera* camera) {
    _uiCamera = Engine::WeakRef<Engine::Camera>(camera);
}

// Null clears the target and leaves the element where it stands, with the stack trace logged to
// show who did it. Any other target starts following at once if both cameras are set.
void UIFollowTarget::set_targetTran(Engine::Transform* target) {
    if (!target) {
        const std::string& name = gameObject() ? gameObject()->name() : this->name();
        Engine::Debug::LogAssertion(name);
        _targetTran = {};
        Debugger::LogWarning("{0} UI Follow Target set null, {1}", name, Debugger::GetStackTrace());
        return;
    }
    _targetTran = Engine::WeakRef<Engine::Transform>(target);
    StartFollow();
}

bool UIFollowTarget::Ready() const {
    return _uiCamera && _gameCamera && _targetTran;
}

void UIFollowTarget::StartFollow() {
    if (!Ready()) {
        // Switched off rather than left idle; setting a target once both cameras are there
        // switches it on again.
        set_enabled(false);
        return;
    }
    if (!enabled()) {
        set_enabled(true);  // OnEnable places the element
        return;
    }
    // Already enabled, so OnEnable will not run for the new target and the element is placed here.
    // On an inactive object this waits for OnEnable.
    if (isActiveAndEnabled()) Follow();
}

void UIFollowTarget::Awake() {
    (void)g_registered;
    // Taken before any placement, because pinning overwrites the pivot and this is the value
    // restored when the element comes off the edge.
    if (Engine::RectTransform* rect = rectTran()) originPivot = rect->pivot();
    ReadScreen();
    ReadCanvas();
}

void UIFollowTarget::OnEnable() {
    _edgeState = kNoEdgeState;  // the parts may have changed while it was off
    if (!Ready()) {
        set_enabled(false);
        return;
    }
    Follow();
}

void UIFollowTarget::LateUpdate() {
    // Checked every frame, as the cameras and the target are held weakly; without one of them the
    // element stays at its last place.
    if (Ready()) Follow();
}

void UIFollowTarget::Follow() {
    // The order matters: UpdatePosition can change _isUpdateScale through GetNowPosition, so the
    // flag is read after it. An element that was not moved keeps its scale too.
    if (UpdatePosition() && _isUpdateScale) {
        float s = GetScale();
        transform()->set_localScale({s, s, s});
    }
}

// ---- edge marker parts ----------------------------------------------------------------------

Engine::Transform* UIFollowTarget::FindPart(const std::string& path) const {
    return transform() ? transform()->Find(path) : nullptr;
}

void UIFollowTarget::SetBgObj(const std::string& bg) {
    // A path that finds nothing keeps the part set before. Clearing the edge state makes the next
    // placement with alwayInScreen apply the current look to the new part.
    if (Engine::Transform* t = FindPart(bg)) bgTran = Engine::WeakRef<Engine::Transform>(t);
    _edgeState = kNoEdgeState;
}

void UIFollowTarget::SetArrow(const std::string& arrow) {
    if (Engine::Transform* t = FindPart(arrow)) arrowTran = Engine::WeakRef<Engine::Transform>(t);
    _edgeState = kNoEdgeState;
}

void UIFollowTarget::SetTextObj(const std::string& textObj) {
    if (Engine::Transform* t = FindPart(textObj)) textTran = Engine::WeakRef<Engine::Transform>(t);
    _edgeState = kNoEdgeState;
}

void UIFollowTarget::SetIcon(const std::string& iconPath, const std::string& objPath) {
    Engine::Transform* t = FindPart(objPath);
    if (!t) return;
    iconTran = Engine::WeakRef<Engine::Transform>(t);
    _edgeState = kNoEdgeState;
    auto image = t->gameObject()->GetComponent<Engine::Image>();
    ResourceManager* resources = ResourceManager::Instance();
    if (!image || !resources) return;
    // A resource that is not a Sprite makes the cast null, which clears the image.
    image->sprite =
        std::dynamic_pointer_cast<Engine::Sprite>(resources->SpawnRawResources(iconPath));
}

void UIFollowTarget::SetPivot(float top, float bottom, float left, float right) {
    // These are the pivots used while pinned to the matching edge. They are read at each
    // placement, so a change needs no restart.
    topAnchor = top;
    bottomAnchor = bottom;
    leftAnchor = left;
    rightAnchor = right;
}

void UIFollowTarget::SetChildsVisible(bool val) {
    // Switches the whole object, not just its children, so following stops as well; showing it
    // again goes through OnEnable, which places it afresh.
    if (gameObject()) gameObject()->SetActive(val);
}

// ---- placement ------------------------------------------------------------------------------

float UIFollowTarget::GetFormat() const {
    // Ratio of the reference distance to the real one: with _dist 30 a target 60 units away gives
    // 0.5, and one at 30 gives 1. It is not capped, so nearer targets give more than 1.
    const Engine::Camera* cam = _gameCamera.get();
    const Engine::Transform* target = _targetTran.get();
    if (!cam || !target) return 0;
    float d = Engine::Vector3::Distance(target->position(), cam->transform()->position());
    return _dist / std::max(d, kMinDistance);
}

float UIFollowTarget::GetScale() const {
    // Linear in that ratio: 0 gives MIN_SCALE, 0.5 the midpoint and 1 MAX_SCALE. A target closer
    // than _dist goes beyond MAX_SCALE.
    return MIN_SCALE + GetFormat() * (MAX_SCALE - MIN_SCALE);
}

// Needs both cameras and the target, which it uses unchecked; UpdatePosition tests Ready() first.
// Besides computing the point it also sets the pivot, scale and marker look when alwayInScreen is
// on.
Engine::Vector3 UIFollowTarget::GetNowPosition() {
    Engine::Camera* cam = _gameCamera.get();
    Engine::Transform* camTran = cam->transform();
    Engine::Vector3 p = _targetTran->position() + followOffset;
    float d = Engine::Vector3::Dot(camTran->forward(),
                                   Engine::Vector3(p - camTran->position()).normalized());
    Engine::Vector3 s = cam->WorldToScreenPoint(p);
    // The target is behind the camera. Flipping the signs turns an on-screen 300 into -300, which
    // puts the point off the screen instead of showing the element over something in front.
    if (d < 0) {
        s.x = -s.x;
        s.y = -s.y;
    }
    const int W = Engine::Screen::width(), H = Engine::Screen::height();
    float f = GetFormat();
    // The bracket is -1 at the left edge, 0 in the middle and 1 at the right, plus a share of the
    // screen size, all scaled by nearness. For y with height 1000, s.y 500 and _h_percent 0.042,
    // the shift is 42 pixels at ratio 1 and 21 at ratio 0.5.
    float x = s.x + f * ((s.x / halfScreenWidth() - 1) + _w_percent * static_cast<float>(W));
    float y = s.y + f * ((s.y / halfScreenHeight() - 1) + _h_percent * static_cast<float>(H));

    if (alwayInScreen) {
        Engine::RectTransform* rect = rectTran();
        Engine::Vector2 pivot = rect ? rect->pivot() : originPivot;
        bool pinned = false;
        // A zero hOffset means no margin and avoids dividing by zero. With width 1920 and hOffset
        // 20 the margin is 96, so an x of 90 already snaps to 0. The margins apply to the left and
        // top only; right and bottom pin at the screen edge itself.
        const int margin = hOffset != 0 ? W / hOffset : 0;
        const int topMargin = hOffset != 0 ? H / hOffset : 0;
        if (x < static_cast<float>(margin)) {
            x = 0;
            pivot.x = leftAnchor;
            pinned = true;
        } else if (x > static_cast<float>(W)) {
            x = static_cast<float>(W);
            pivot.x = rightAnchor;
            pinned = true;
        }
        if (y < 0) {
            y = 0;
            pivot.y = bottomAnchor;
            pinned = true;
        } else if (y > static_cast<float>(H - topMargin)) {
            y = static_cast<float>(H);
            pivot.y = topAnchor;
            pinned = true;
        }
        if (rect) rect->set_pivot(pivot);

        // Screen y grows upwards, so this is true near the bottom of the screen. It uses the
        // clamped y, so an element pinned to the bottom counts when posForTop is above 0.
        const bool onTop = y < static_cast<float>(posForTop);
        if (pinned) {
            // A pinned element has a fixed size whatever its distance. The flag must be off, or
            // Follow would write the distance scale over it straight after.
            _isUpdateScale = false;
            transform()->set_localScale({_changeScale, _changeScale, _changeScale});
        } else {
            _isUpdateScale = true;
            if (rect) rect->set_pivot(originPivot);
        }
        // Bit 1 is pinned and bit 2 is on top, so pinned at the bottom is 3. The components and
        // parts are touched only when this value changes, not on every frame.
        const int edgeState = (pinned ? 1 : 0) | (onTop ? 2 : 0);
        if (edgeState != _edgeState) {
            _edgeState = edgeState;
            ApplyEdgeState(pinned, onTop);
        }
    } else {
        _edgeState = kNoEdgeState;
    }
    // The depth from the game camera is reused as the depth in front of the UI camera.
    return _uiCamera->ScreenToWorldPoint({x, y, s.z});
}

void UIFollowTarget::ApplyEdgeState(bool pinned, bool onTop) {
    auto canvas = gameObject()->GetComponent<Engine::Canvas>();
    // The canvas is added the first time the element is on top and then kept; later changes only
    // turn its sorting override on or off.
    if (!canvas && onTop) canvas = gameObject()->AddComponent<Engine::Canvas>();
    if (canvas) canvas->set_overrideSorting(onTop && pinned);
    auto switcher = bgTran ? bgTran->gameObject()->GetComponent<UISpriteChange>() : nullptr;
    if (switcher)
        switcher->SetSprite(
            static_cast<int>(pinned ? UISpriteState::HighLighted : UISpriteState::Normal));
    // A pinned marker takes no clicks through its raycaster. One is created only when the element
    // is unpinned and has none.
    auto raycaster = gameObject()->GetComponent<Engine::GraphicRaycaster>();
    if (raycaster)
        raycaster->set_enabled(!pinned);
    else if (!pinned)
        gameObject()->AddComponent<Engine::GraphicRaycaster>();
    // Arrow and text belong to the normal look and the icon to the pinned one, so the icon never
    // shows together with them.
    SetActive(arrowTran, !pinned);
    SetActive(iconTran, pinned);
    SetActive(textTran, !pinned);
}

// Returns whether the element was moved, which also decides if Follow rescales it. Without a
// parent or a needed reference nothing changes.
bool UIFollowTarget::UpdatePosition() {
    Engine::Transform* self = transform();
    Engine::Transform* parent = self ? self->parent() : nullptr;
    if (!parent || !Ready()) return false;
    // Tried again at each placement until the canvas is found, then returns at once.
    ReadCanvas();
    const SharedSizes& b = Shared();
    // The point is taken as a direction: the parent's translation is not applied.
    Engine::Vector3 local = parent->worldToLocalMatrix().MultiplyVector(GetNowPosition());
    const float x = local.x, y = local.y;
    // A non-finite point would spoil the transform, so the last good position is kept.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    // Until the scene canvas is known there is no box to keep the element in.
    if (!b.initUiRect) {
        self->set_localPosition({x, y, 0});
        return true;
    }
    const Engine::Vector3 world = self->position();
    if ((x != world.x || y != world.y) && -b.uiRectHalfWidth <= x && x <= b.uiRectHalfWidth &&
        -b.uiRectHalfHeight <= y && y <= b.uiRectHalfHeight) {
        self->set_localPosition({x, y, 0});
        return true;
    }
    // An element still inside moves once more, even out of the box; one outside stays put.
    const Engine::Vector3& now = self->localPosition();
    // This tests the old position, so a target leaving the view takes its element out with it
    // instead of leaving it stuck at the border. The x limit is the full canvas width: on a canvas
    // 1000 wide, an element at x 800 can still be moved.
    if (-b.uiRectBoundWidth < now.x && now.x < b.uiRectBoundWidth && -b.uiRectHalfHeight < now.y &&
        now.y < b.uiRectHalfHeight) {
        self->set_localPosition({x, y, 0});
        return true;
    }
    return false;
}

// Creates the object that carries a character's overhead UI and hands it to the caller. With a
// null canvas it has no parent, so UpdatePosition never places it; a null target is logged and
// leaves it without anything to follow.
std::shared_ptr<Engine::GameObject> MakeTopUIHolder(const Engine::GameObject& owner,
                                                    Engine::GameObject* canvas,
                                                    Engine::Camera* uiCamera,
                                                    Engine::Camera* gameCamera,
                                                    Engine::Transform* target) {
    auto holder = Engine::GameObject::Create("TopUI_" + owner.name());
    holder->transform()->SetParent(canvas ? canvas->transform() : nullptr, false);
    auto follow = holder->AddComponent<UIFollowTarget>();
    follow->_isUpdateScale = true;
    // The cameras first: setting the target starts the follower.
    follow->set_uiCamera(uiCamera);
    follow->set_gameCamera(gameCamera);
    follow->set_targetTran(target);
    // Both values are read at every placement, so they can be set after the start without
    // restarting the follower.
    follow->_h_percent = 0.042f;
    follow->_dist = 32;
    return holder;
}

}  // namespace Kiv
