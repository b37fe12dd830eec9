#pragma once
// A battle boss: a single pooled model, and an HP bar in layers. The bar shows the current layer
// with the next one in a deep colour underneath and "X" plus the layers left beside it; HP just
// lost flashes as a highlight in the next frame, and the bar can shake up and down.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NavMeshAgent.h"
#include "world/character/Character.h"

namespace Engine {
class GameObject;
class SkinnedMeshRenderer;
}  // namespace Engine

namespace Kiv {
class UIFollowTarget;
}

namespace Kiv::B3::Base {

class Boss : public Character {
public:
    static constexpr const char* kBossBloodDeepColor = "ImgC_BloodDeepColor";
    static constexpr const char* kBossBloodHighlightPath =
        "Assets/UI/boss_blood/prefab/BossBloodHighlight.prefab";
    static constexpr float kBarWidth = 174;

    static void RegisterTypes();

    void InitAssetPath(const std::string& path) { _modelPath = path; }
    void Init(int32_t id) override;
    // The new template at the old model's local pose.
    void ChangeModel(const std::string& path);
    // The character's top UI, then the bar's boss highlights.
    void InitTopUI() override;
    // hasAnimate not 0 draws the bar empty (Lua fills it in); the text is drawn for targetHp.
    void InitMaxHpTimes(int32_t maxHp, int32_t times, float targetHp, int32_t hasAnimate);
    void SetTargetHp(float targetHp);
    // Ignored while a shake runs.
    void PlayHpBarShake(float time, int32_t times, float changeHigh) override;
    void ChangeMaterialsUseOldMainTexture(const std::string& matPath) override;
    void RecoverAllBodyMaterial() override;
    std::optional<MaterialMap> GetMaterials() const override;
    void SetAutoAddMpState(bool) {}

    void InitNavMeshAgent(int32_t value);
    void SetEnableNavMeshAgent(bool isEnable) override;
    void SetSpeed(float speed) override;
    float GetRunAnimationSpeed() const override;
    // Moves without the run animation.
    void Goto(const Engine::Vector3& dest, float range) override;
    void ShowModel(bool show);
    void AddAttachObject(const std::shared_ptr<Engine::GameObject>& go) override {
        _attachObject = go;
    }
    float GetWidth() const override;
    float GetLength() const override { return GetWidth(); }
    std::shared_ptr<Engine::GameObject> GetModel() const override { return _model; }
    void Destroy() override;

    // The bar's arithmetic: layers of hp (0 to _hpTimes) and the fill of its top layer.
    int32_t Layers(float hp) const;
    float Fraction(float hp) const;
    // "X" and the layers left, or empty.
    std::string LayerText(float hp) const;

    const std::string& modelPath() const { return _modelPath; }
    int32_t maxHp() const { return _maxHp; }
    int32_t hpTimes() const { return _hpTimes; }
    float targetShowHp() const { return _targetShowHp; }
    float preTargetShowHp() const { return _preTargetShowHp; }
    bool isTargetHpChange() const { return _isTargetHpChange; }
    bool IsShaking() const { return barShakeTime > 0; }
    Engine::NavMeshAgent* navMeshAgent() const { return _navMeshAgent.get(); }

    float barShakeTime = 0;
    float barShakeTimes = 0;
    float barShakeHigh = 2;
    float curShakeTime = 0;
    float curShakeTimes = 0;
    float hpBarHigh = 0;
    Engine::WeakRef<UIFollowTarget> hpBarFollow;

protected:
    void Update() override;

private:
    void CreateModel(const Engine::Vector3& localPosition,
                     const Engine::Quaternion& localRotation) override;
    void ReleaseModel();
    // One layer's HP, at least 1.
    int32_t One() const;
    void UpdatePercent(float hp);
    void UpdateText(float hp);
    void UpdateShake();
    void UpdateHighlight();
    Engine::SkinnedMeshRenderer* BodyRenderer() const;
    Engine::NavMeshAgent* NeedAgent() const;

    std::string _modelPath;
    std::shared_ptr<Engine::GameObject> _model;
    std::shared_ptr<Engine::GameObject> _attachObject;
    float _speed = 0;
    Engine::WeakRef<Engine::CapsuleCollider> _cc;
    Engine::WeakRef<Engine::NavMeshAgent> _navMeshAgent;
    int32_t _maxHp = 0;
    int32_t _hpTimes = 1;
    float _targetShowHp = 0;
    float _preTargetShowHp = 0;
    bool _isTargetHpChange = false;
};

}  // namespace Kiv::B3::Base
