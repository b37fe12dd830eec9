#pragma once
// A pulsing rim flash on every renderer of a model: one flash material per renderer (found, or
// appended with the flash shader), its "_Input" pulsed between _min and _max _count times in
// _sec seconds on the battle clock. One run plays at start; the triggers start or extend runs.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace Kiv {

class HitEffectPlayer : public Engine::Behaviour {
public:
    static void RegisterTypes();
    static constexpr const char* _useShaderName = "B3/Proj/HitEffect/LightShader";

    std::vector<std::shared_ptr<Engine::Material>> _materialList;
    bool _start = false;
    float _delayCount = 0;
    float _increase = 0;
    float _change = 1;
    float _runTimeCount = 0;
    std::vector<std::string> _omitNames = {"touying", "ring", "target", "lizi", "b50003", "star",
                                           "smoke",   "qi",   "path",   "dot",  "huo",    "guang"};
    bool _haveShader = true;
    bool _isLoop = false;
    int _count = 1;
    float _sec = 1;
    float _max = 0.8f;
    float _min = 0;
    Engine::Color _color{1, 0, 0, 1};
    Engine::Color _innerColor{1, 0, 0, 1};

    void CreateMaterialShader();
    // 1 when the name contains one of the omit names, else -1.
    int CheckShaderName(const std::string& name) const;
    void SetInitValue();
    void SetInitValueBase();
    // The per-frame step at the battle clock's current frame time.
    float CalculateIncrease() const;
    void AddAttack();
    void RunEffect();
    void OnFinish();
    void InitMaterialData(Engine::Material& m) const;
    void UpdateShader();
    void OnInputChange();
    void CheckRunTime();
    void SetMaterialByConfig() {}

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
