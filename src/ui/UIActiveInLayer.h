#pragma once
// Shows one group of objects per panel state and hides another; Lua hears when a state's group
// was shown.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "ui/StateCallbacks.h"
#include "ui/UILayerContainerGo.h"
#include "util/Util.h"

namespace Kiv {

class UIActiveInLayer : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIActiveInLayer"; }

    bool IsAutoPlay = false;
    UILayerContainerType AutoPlayType = UILayerContainerType::None;
    int LayerCount = 0;  // kept for the templates
    std::vector<UILayerContainerGo> LayerContainerList;
    StateCallbackMap CallbackMap;

    // Shows the first ChildCount objects of the first container of the type, then calls its
    // callback with (this object, null). A ChildCount beyond the list throws std::out_of_range.
    void Play(UILayerContainerType type);
    void Hide(UILayerContainerType type);
    void HideAll();
    void Show(UILayerContainerType type, bool isShow);
    void Mutual(UILayerContainerType playType, UILayerContainerType hideType, bool isShowFirstType);
    // A second callback for the same type throws std::invalid_argument and keeps the first.
    void SetStateCallback(UILayerContainerType type, Util::VoidDelegate callback);

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    UILayerContainerGo* Find(UILayerContainerType type);
    static void SetActive(UILayerContainerGo& container, bool active);
};

}  // namespace Kiv
