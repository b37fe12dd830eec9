/*
 * Start gathers one material per renderer into _materialList and sets the starting values; while a
 * run lasts, Update moves _change by _increase, writes it to the materials and adds to the run's
 * clock. When that clock passes _sec, _start drops and SetInitValueBase puts the values back; with
 * _isLoop the updates go on regardless. AddAttack and RunEffect touch only _start and the clock,
 * so a trigger during a pulse does not make it jump.
 */
#include "effects/HitEffectPlayer.h"

#include <cmath>

#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "world/FightTime.h"

namespace Kiv {

void HitEffectPlayer::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<HitEffectPlayer, Engine::Behaviour>("Kiv.HitEffectPlayer")
            .Field("_isLoop", &HitEffectPlayer::_isLoop)
            .Field("_count", &HitEffectPlayer::_count)
            .Field("_sec", &HitEffectPlayer::_sec)
            .Field("_max", &HitEffectPlayer::_max)
            .Field("_min", &HitEffectPlayer::_min)
            .Field("_color", &HitEffectPlayer::_color)
            .Field("_innerColor", &HitEffectPlayer::_innerColor);
        return true;
    }();
    (void)done;
}

void HitEffectPlayer::Start() {
    CreateMaterialShader();
    _start = true;
    SetInitValueBase();
}

int HitEffectPlayer::CheckShaderName(const std::string& name) const {
    for (const auto& omit : _omitNames) {
        if (name.find(omit) != std::string::npos) return 1;
    }
    return -1;
}

void HitEffectPlayer::CreateMaterialShader() {
    Engine::GameObject* go = gameObject();
    if (!go) return;
    for (const auto& renderer : go->GetComponentsInChildren<Engine::Renderer>(true)) {
        bool skip = false;
        std::shared_ptr<Engine::Material> found;
        for (const auto& m : renderer->materials()) {
            if (!m) continue;
            // The name tested is the material's, not the shader's, and one match leaves out the
            // whole renderer unless a flash material came before it in the list.
            if (CheckShaderName(m->name()) == 1) {
                skip = true;
                break;
            }
            const std::string shaderName = m->shader ? m->shader->name() : m->shaderName;
            if (shaderName == _useShaderName) {
                found = m;
                break;
            }
        }
        if (skip) continue;
        if (!found) {
            auto shader = ResourceManager::FindShader(_useShaderName);
            if (!shader) {
                // Update checks this flag, so without the shader no renderer flashes, not even
                // those already gathered.
                _haveShader = false;
                Debugger::Log(std::string("can't find shader ") + _useShaderName);
                return;
            }
            auto m = std::make_shared<Engine::Material>();
            m->shader = shader;
            m->shaderName = _useShaderName;
            renderer->sharedMaterials.push_back(m);
            found = renderer->materials().back();  // the renderer's own instance of it
        }
        _materialList.push_back(found);
    }
}

void HitEffectPlayer::InitMaterialData(Engine::Material& m) const {
    m.SetColor("_TintColor", {_color.r, _color.g, _color.b, _color.a});
    m.SetColor("_InnerColor", {_innerColor.r, _innerColor.g, _innerColor.b, _innerColor.a});
    m.SetFloat("_InnerColorPower", 0);
    m.SetFloat("_RimPower", 0.5f);
    m.SetFloat("_AlphaPower", 8);
    m.SetFloat("_Input", 0);
}

void HitEffectPlayer::SetInitValueBase() {
    _delayCount = 0;
    _change = _min;
    _runTimeCount = 0;
    _increase = CalculateIncrease();
    for (const auto& m : _materialList) {
        if (m) InitMaterialData(*m);
    }
}

void HitEffectPlayer::SetInitValue() {
    _start = true;
    SetInitValueBase();
}

float HitEffectPlayer::CalculateIncrease() const {
    // Each pulse goes up and back, hence the doubling: with the defaults and a 0.02 second frame
    // the step is 0.8 * 2 * 0.02 * 1 = 0.032, and 50 frames cover 1.6, once up and once down.
    return std::fabs(_max - _min) * 2 * FightTime::deltaTime() *
           (static_cast<float>(_count) / _sec);
}

void HitEffectPlayer::AddAttack() {
    _start = true;
    _runTimeCount = 0;
}

void HitEffectPlayer::RunEffect() {
    _start = true;
    // Takes one full _sec off the clock to add a run to the one in progress: 0.3 of 1 becomes
    // -0.7. A clock at zero or below is left alone, so repeated calls do not pile up.
    if (_runTimeCount > 0) _runTimeCount -= _sec;
}

void HitEffectPlayer::OnFinish() {
    _start = false;
    SetInitValueBase();
}

void HitEffectPlayer::OnInputChange() {
    _change += _increase;
    // Setting the sign instead of flipping it keeps the value heading back even if it is still out
    // of range on the next frame.
    if (_change > _max) _increase = -std::fabs(_increase);
    if (_change < _min) _increase = std::fabs(_increase);
}

void HitEffectPlayer::UpdateShader() {
    for (const auto& m : _materialList) {
        if (m) m->SetFloat("_Input", _change);
    }
}

void HitEffectPlayer::CheckRunTime() {
    _runTimeCount += FightTime::deltaTime();
    if (_runTimeCount > _sec) {
        _start = false;
        SetInitValueBase();
    }
}

void HitEffectPlayer::Update() {
    if (!_haveShader || !(_start || _isLoop)) return;
    OnInputChange();
    UpdateShader();
    CheckRunTime();
}

}  // namespace Kiv
