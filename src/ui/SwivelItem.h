#pragma once
// One item of a carousel: its list position, its data index, its rank by x-position and its
// offset on the carousel's curve time line. The carousel places it through
// UpdateScrollViewItems; the subclasses report index and centre changes.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class Transform;
}

namespace UIWidget {

class SwivelScrollView;

class SwivelItem : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "UIWidget.SwivelItem"; }

    Engine::WeakRef<SwivelScrollView> scrollView;
    bool isStart = false;
    int index = 0;                 // data index
    int curveOffSetIndex = 0;      // list position
    int curRealIndex = 0;          // rank by x-position
    float dCurveCenterOffset = 0;  // offset on the curve time line
    Engine::Transform* mTrs = nullptr;

    int Index() const { return index; }
    int CurveOffSetIndex() const { return curveOffSetIndex; }
    int RealIndex() const { return curRealIndex; }
    float CenterOffSet() const { return dCurveCenterOffset; }

    virtual void OnClickSwivelItem();
    virtual void SetIndex(int value) { index = value; }
    virtual void SetSelectState(bool isCenter) { (void)isCenter; }
    virtual void OnStart() {}
    virtual void OnAwake() {}
    virtual void SetItemDepth(float depthCurveValue, int depthFactor, int itemCount);

    void UpdateScrollViewItems(float xValue, float depthCurveValue, int depthFactor, int itemCount,
                               float yValue, float scaleValue);

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace UIWidget
