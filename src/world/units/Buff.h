#pragma once
// A buff shown in the world: a pooled model and, once the model was changed, a small name bar on
// the battle canvas that follows the model's "gua_hp" joint (else "gua_head"). Not a character:
// it plays no animation.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "world/ObjectBase.h"

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace Kiv::B3::Base {

class Buff : public ObjectBase {
public:
    static void RegisterTypes();

    void InitAssetPath(const std::string& modelPath) { _modelPath = modelPath; }
    void Init(int32_t id) override;
    // Only stores what the name bar is made of; ChangeModel makes it.
    virtual void InitUI(const std::string& headBarPath, Engine::GameObject* canvasGO,
                        Engine::Camera* gameCamera, Engine::Camera* uiCamera);
    void SetHeadName(const std::string& name) { _name = name; }
    void ChangeModel(const std::string& path);
    void ShowHpBar(bool flag);
    float GetAnimationSpeed() const { return 1; }
    void SetAnimationSpeed(float) {}
    void PlayAnimation(AnimationID, bool, int32_t) override {}
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }
    void Destroy() override;

    const std::string& modelPath() const { return _modelPath; }
    Engine::GameObject* model() const { return _model.get(); }
    Engine::GameObject* topUIGO() const { return _topUIGO.get(); }
    Engine::GameObject* headBar() const { return _headBar.get(); }

private:
    void CreateModel();
    void CreateNameBar();
    void ReleaseNameBar();
    void ReleaseModel();

    std::string _modelPath;
    std::shared_ptr<Engine::GameObject> _model;
    std::shared_ptr<Engine::GameObject> _attachObject;
    std::shared_ptr<Engine::GameObject> _topUIGO;
    std::shared_ptr<Engine::GameObject> _headBar;
    std::string _headBarPath;
    Engine::WeakRef<Engine::GameObject> _canvasGO;
    Engine::WeakRef<Engine::Camera> _gameCamera;
    Engine::WeakRef<Engine::Camera> _uiCamera;
    std::string _name;
};

}  // namespace Kiv::B3::Base
