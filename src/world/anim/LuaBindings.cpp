// The Lua face of the components that make world objects react: the hit squash, the scale
// pulse, the shake, the keyframe players and the developer material switch.
#include <optional>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "world/anim/BattleHitObject.h"
#include "world/anim/GOAnimCtrlAlpha.h"
#include "world/anim/GOAnimCtrlScale.h"
#include "world/anim/ScaleGameObject.h"
#include "world/anim/ShakeGameObject.h"
#include "world/anim/TestChangeMat.h"

KIV_LUA_BINDINGS(world_anim) {
    using Engine::LuaClass;
    using Kiv::BattleHitObject;
    using Kiv::B3::Base::TestChangeMat;
    using Kiv::B3::Battle::ScaleGameObject;
    using Kiv::B3::Battle::ShakeGameObject;

    LuaClass<BattleHitObject>(lua, "BattleHitObject")
        .Base<Engine::Behaviour>()
        .Method("Play", &BattleHitObject::Play)
        .Method("PlayP", &BattleHitObject::PlayP);
    LuaClass<ScaleGameObject>(lua, "Kiv.B3.Battle.ScaleGameObject")
        .Base<Engine::Behaviour>()
        .Method("SetConfigByParam", &ScaleGameObject::SetConfigByParam)
        .Method("Play", &ScaleGameObject::Play)
        .Method("SetObjectScale", &ScaleGameObject::SetObjectScale)
        .Method("CheckRunMin", &ScaleGameObject::CheckRunMin)
        .Method("CheckRunMax", &ScaleGameObject::CheckRunMax);
    LuaClass<ShakeGameObject>(lua, "Kiv.B3.Battle.ShakeGameObject")
        .Base<Engine::Behaviour>()
        .Method("SetConfigByParam", &ShakeGameObject::SetConfigByParam)
        .Method("Play", &ShakeGameObject::Play)
        .Method("RandomShake", &ShakeGameObject::RandomShake);
    // With a function (nil for none), called once without arguments when the state ends;
    // without one the callback of an earlier play stays.
    LuaClass<GOAnimCtrlAlpha>(lua, "GOAnimCtrlAlpha")
        .Base<Engine::Behaviour>()
        .Method("Play", [](GOAnimCtrlAlpha& c, int stateIndex) { c.Play(stateIndex); })
        .Method("Play", [](GOAnimCtrlAlpha& c, int stateIndex,
                           const std::optional<Engine::LuaFunction>& fn) {
            GOAnimCtrlAlpha::GoAnimCtrlAlphaDelegate callback;
            if (fn) callback = [f = *fn] { f.Call(); };
            c.Play(stateIndex, std::move(callback));
        });
    LuaClass<GOAnimCtrlScale>(lua, "GOAnimCtrlScale")
        .Base<Engine::Behaviour>()
        .Method("Play", &GOAnimCtrlScale::Play);
    LuaClass<TestChangeMat>(lua, "Kiv.B3.Base.TestChangeMat")
        .Base<Engine::Behaviour>()
        .Method("ChangeType", &TestChangeMat::ChangeType);
}
