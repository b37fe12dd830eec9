/*
 * Declares a loading panel that extends the common loading process with visible parts, all held
 * weakly because the scene hierarchy owns them. Awake fills the part references, and the public
 * setters then act on whichever of them are still alive.
 */
#pragma once
// The progress-bar loading panel: bar, percentage, tips, background, guide, and the effects and
// loading animations placed under `rigRoot`.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "resources/scene/LoadProcessBase.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Kiv {

class SceneBarProcess : public LoadProcessBase {
public:
    std::string TypeName() const override { return "Kiv.SceneBarProcess"; }

    void Begin(Action AnimEndCb) override;
    void SetProcessBar(float fillAmount) override;

    void SetBackGround(const std::string& texturePath);
    void ShowEffect(const std::string& path);
    void SetGuideBackGround(const std::shared_ptr<Engine::GameObject>& guidePrefabsGo);
    void SetTips(const std::string& str);
    void UpdateTips();
    void PlayLoadAnim(const std::string& path);
    void Destroy();

    // Awake does not fill this one, so it has to be assigned from outside before ShowEffect or
    // PlayLoadAnim hangs anything under it.
    Engine::WeakRef<Engine::Transform> rigRoot;
    Engine::WeakRef<Engine::Transform> GuideRoot;

    // These return null if the part was not found or no longer exists, so callers must test the
    // result on each use and not store it.
    Engine::Image* processBar() const;
    Engine::Text* processText() const;
    Engine::Text* tipsText() const;
    Engine::Image* imgBg() const;
    Engine::GameObject* topDialogCanvas() const { return _topDialogCanvas.get(); }

protected:
    void Awake() override;

private:
    int TopSortingOrder() const;
    int CanvasesUnderTop() const;

    Engine::WeakRef<Engine::Transform> _nego_Bars;
    Engine::WeakRef<Engine::Image> _processBar;
    Engine::WeakRef<Engine::Text> _processText;
    Engine::WeakRef<Engine::Text> _tipsText;
    Engine::WeakRef<Engine::Image> _imgBg;
    // The panel's parent object at the time of Awake. Both sorting helpers measure from it, and
    // moving the panel to another parent later does not update it.
    Engine::WeakRef<Engine::GameObject> _topDialogCanvas;
};

}  // namespace Kiv
