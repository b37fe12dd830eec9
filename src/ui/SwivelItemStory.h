#pragma once
// A page of the story pager: it reports whether it became the centre page; the draw order
// stays as it is.
#include <functional>
#include <string>

#include "ui/SwivelItem.h"

namespace UIWidget {

class SwivelItemStory : public SwivelItem {
public:
    std::string TypeName() const override { return "UIWidget.SwivelItemStory"; }

    std::function<void(bool isCenter)> OnValueChenged;

    void SetSelectState(bool isCenter) override {
        if (OnValueChenged) OnValueChenged(isCenter);
    }

    static void RegisterType();

protected:
    void OnDestroy() override { OnValueChenged = nullptr; }
};

}  // namespace UIWidget
