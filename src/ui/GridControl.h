#pragma once
// Thins out a grid inside a scroll view: only the cells within the viewport (widened by one
// cell at both ends) keep their children active, and each visible cell is reported with its
// position from 1.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "util/Util.h"

namespace Kiv {

enum class ArrangeType { Horizontal = 0, Vertical = 1 };

class GridControl : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.GridControl"; }

    float cell_x = 100;
    float cell_y = 100;
    ArrangeType arrangeType = ArrangeType::Vertical;
    int ConstraintCount = 0;
    Engine::WeakRef<Engine::RectTransform> mRTrans;
    Engine::WeakRef<Engine::ScrollRect> mScroll;
    Engine::WeakRef<Engine::GridLayoutGroup> gridLayout;
    bool mHorizontal = false;
    std::array<Engine::Vector3, 4> conners{};
    Engine::Vector3 startPos;
    Util::VoidDelegateXArgs OnCellUpdateHandler;

    void SetCellUpdateHandler(Util::VoidDelegateXArgs action) {
        OnCellUpdateHandler = std::move(action);
    }
    void InitValue();
    void ResetChildActive();
    bool CheckVisibleByPos(const Engine::Vector3& pos) const;
    void SetChildActive(bool state, Engine::Transform* trans);
    void ResetPosition();

    static void RegisterType();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    int _listener = -1;
};

}  // namespace Kiv
