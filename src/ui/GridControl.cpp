/*
 * Hides the contents of grid cells that lie outside the parent's viewport. InitValue records the
 * viewport corners, cell size and scroll direction, and subscribes to the scroll view; each scroll
 * event then runs ResetChildActive over the cells. Start calls them in that order because the
 * visibility test needs the recorded values.
 */
#include "ui/GridControl.h"

#include <mutex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (GridControl::RegisterType(), true);
}

void GridControl::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<GridControl, Engine::Behaviour>("Kiv.GridControl")
            .Field("cell_x", &GridControl::cell_x)
            .Field("cell_y", &GridControl::cell_y)
            .Field("arrangeType", &GridControl::arrangeType)
            .Field("ConstraintCount", &GridControl::ConstraintCount);
    });
}

void GridControl::Start() {
    (void)g_registered;
    InitValue();
    ResetChildActive();
}

void GridControl::OnDestroy() {
    // The listener captures this object, so it must be gone before the object is.
    if (auto* s = mScroll.get(); s && _listener >= 0) s->onValueChanged.RemoveListener(_listener);
    _listener = -1;
    OnCellUpdateHandler = nullptr;
}

void GridControl::InitValue() {
    if (ConstraintCount <= 0) ConstraintCount = 1;
    mRTrans = Engine::WeakRef<Engine::RectTransform>(Engine::RectTransform::Of(gameObject()));
    Engine::Transform* parent = transform()->parent();
    // Removes the earlier subscription, so calling InitValue again does not stack listeners.
    if (auto* old = mScroll.get(); old && _listener >= 0)
        old->onValueChanged.RemoveListener(_listener);
    _listener = -1;
    mScroll = parent ? parent->gameObject()->GetComponent<Engine::ScrollRect>() : nullptr;
    if (auto* s = mScroll.get()) {
        _listener = s->onValueChanged.AddListener([this](Engine::Vector2) { ResetChildActive(); });
        mHorizontal = s->horizontal;
    }
    gridLayout = GetComponent<Engine::GridLayoutGroup>();
    if (auto* g = gridLayout.get()) {
        // The layout's cell size replaces whatever was set in the fields.
        cell_x = g->cellSize.x;
        cell_y = g->cellSize.y;
    }
    if (auto* p = Engine::RectTransform::Of(parent)) {
        float w = p->rect().width, h = p->rect().height;
        // Order: top left, top right, bottom left, bottom right. They are stored in world space,
        // so they stay put while the grid scrolls.
        const Engine::Vector3 local[4] = {
            {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}};
        for (int i = 0; i < 4; ++i) conners[size_t(i)] = p->TransformPoint(local[i]);
    }
    startPos = transform()->localPosition();
}

bool GridControl::CheckVisibleByPos(const Engine::Vector3& pos) const {
    Engine::Vector3 c[4];
    // Converting back on every call gives the viewport relative to the grid's current position.
    // For a vertical view from y -300 to 0 with cells 100 high, a cell at -350 passes and one at
    // -400 does not.
    for (int i = 0; i < 4; ++i) c[i] = transform()->InverseTransformPoint(conners[size_t(i)]);
    if (mHorizontal) return c[0].x - cell_x < pos.x && pos.x < c[3].x + cell_x;
    return c[3].y - cell_y < pos.y && pos.y < c[0].y + cell_y;
}

void GridControl::SetChildActive(bool state, Engine::Transform* trans) {
    if (!trans) return;
    auto children = trans->children();
    // Only the children are switched. The cell itself stays active, so a later pass still
    // considers it instead of skipping it as inactive.
    for (Engine::Transform* t : children) t->gameObject()->SetActive(state);
}

void GridControl::ResetChildActive() {
    // By index with the count re-read: the handler may add or remove cells.
    for (int i = 0; i < transform()->childCount(); ++i) {
        Engine::Transform* cell = transform()->GetChild(i);
        if (!cell || !cell->gameObject()->activeSelf()) continue;
        bool visible = CheckVisibleByPos(cell->localPosition());
        SetChildActive(visible, cell);
        if (visible && OnCellUpdateHandler) {
            // The number counts inactive cells too: with the second of three inactive, the others
            // report 1 and 3. Visible cells are reported on every pass, not just when they appear.
            std::vector<Engine::Value> args{Engine::Value(i + 1),
                                            Engine::Value(cell->gameObject()->shared_from_this())};
            auto handler = OnCellUpdateHandler;
            handler(args);
        }
    }
}

void GridControl::ResetPosition() {
    transform()->set_localPosition(startPos);
}

}  // namespace Kiv
