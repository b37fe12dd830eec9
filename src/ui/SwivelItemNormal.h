#pragma once
// A carousel item that tells Lua its data index and whether it is the centre one, and draws
// the items nearer the middle of the depth curve on top.
#include <string>

#include "ui/SwivelItem.h"
#include "util/Util.h"

namespace UIWidget {

class SwivelItemNormal : public SwivelItem {
public:
    std::string TypeName() const override { return "UIWidget.SwivelItemNormal"; }

    // {the item's object, the index as an int}
    Kiv::Util::VoidDelegateXArgs OnIndexChange;
    // {the item's object, whether it is the centre one}
    Kiv::Util::VoidDelegateXArgs OnSelectState;

    void SetIndex(int value) override;
    void SetSelectState(bool isCenter) override;
    void SetItemDepth(float depthCurveValue, int depthFactor, int itemCount) override;

    static void RegisterType();

protected:
    void OnDestroy() override;
};

}  // namespace UIWidget
