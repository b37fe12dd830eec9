#pragma once
// A tips model a character keeps over a joint of its model, known to its owner by a key: the
// model is spawned, put on the battle canvas and kept over the joint by a UIFollowTarget. When
// the character rebuilds its model it seats every tip on the new joint again.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "world/ui/UIFollowTarget.h"

namespace Engine {
class Camera;
class GameObject;
class Transform;
}  // namespace Engine

namespace Kiv::B3::Base {

class BuildingTips {
public:
    static constexpr float kFollowDistance = 30;
    static constexpr float kHideAlpha = 0.5f;
    static constexpr float kHideSeconds = 0.2f;

    BuildingTips();
    ~BuildingTips();
    BuildingTips(const BuildingTips&) = delete;
    BuildingTips& operator=(const BuildingTips&) = delete;

    // Destroys the tip it had, then spawns modelPath (not pooled) at the pose.
    void CreateTips(const std::string& modelPath, const Engine::Vector3& initPos,
                    const Engine::Quaternion& initRot);
    // Puts the tip on the canvas with a follower through the two cameras.
    void InitTips(Engine::GameObject* canvasGO, Engine::Camera* gameCamera,
                  Engine::Camera* uiCamera);
    // Follows the joint of the model named gua.
    void SetGuaPoint(Engine::Transform* model, const std::string& gua);
    // Follows the remembered joint on a new model.
    void ResetGuaPoint(Engine::Transform* model);
    void SetHeightPercent(float v);
    void SetWidthPercent(float v);
    // At full alpha at once; with hasAnime a fade to half alpha first, then the visibility asked
    // for last.
    void Show(bool isShow, bool hasAnime);
    void Destroy();

    const std::string& GetModelPath() const { return _modelPath; }
    const std::string& GetTipsKey() const { return _tipsKey; }
    void SetTipsKey(const std::string& key) { _tipsKey = key; }
    Engine::GameObject* TipsObj() const;
    Kiv::UIFollowTarget* uiFollow() const { return _uiFollow.get(); }
    bool tipsState() const { return _tipsState; }
    const std::string& tipsGua() const { return _tipsGua; }

private:
    std::shared_ptr<Engine::GameObject> _tipsObj;
    Engine::WeakRef<Kiv::UIFollowTarget> _uiFollow;
    bool _tipsState = true;
    std::string _tipsGua;
    std::string _modelPath;
    std::string _tipsKey;
    // Lets a fade that ends after this object went find out.
    std::shared_ptr<BuildingTips*> _self;
};

}  // namespace Kiv::B3::Base
