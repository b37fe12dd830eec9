#pragma once
// Sets one parameter on a panel's animator per request, late in the frame (the last request of
// a frame wins), and keeps the animator off between changes unless playEndState. The clips call
// OnAnimateCallBack, which Lua hears.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "util/Util.h"

namespace Engine {
class Animator;
class GameObject;
}  // namespace Engine

namespace Kiv {

class UIPanelAnimateCtrl : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIPanelAnimateCtrl"; }

    Util::VoidDelegateXArgs onAnimateCallBack;
    bool playEndState = false;
    Engine::WeakRef<Engine::GameObject> targetObj;  // none: this object
    Engine::WeakRef<Engine::Animator> _animator;
    bool hasStateChange = false;
    int _type = 0;
    std::string _key;
    std::string _data;

    // type 3: float, 2: integer, 1: bool parameter `key` set to `data`.
    void SetAnimateState(int type, const std::string& key, const std::string& data);
    void EnableAnimator(bool enabled);
    int GetAnimateInteger(const std::string& key) const;
    bool GetAnimateBool(const std::string& key) const;
    float GetAnimateFloat(const std::string& key) const;
    void SetApplyRootMotion(bool value);
    bool GetApplyRootMotion() const;
    void SetCullMode(int mode);
    void SetUpdateMode(int mode);
    void SetAnimationSpeed(float speed);
    // A clip event: the animator stops (unless playEndState), then Lua hears { tar }.
    void OnAnimateCallBack(int tar);
    // Drops the Lua callback (also at destruction).
    void OnDestroy() override;

    static void RegisterType();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Animator* Anim() const;
};

}  // namespace Kiv
