// The Lua face of the effects folder: the effect base that every kind answers, the record fields
// Lua may read and set, and the enums the records use.
#include <memory>

#include "effects/ArrowManager.h"
#include "effects/AssociateEffect.h"
#include "effects/AuthoringComponents.h"
#include "effects/AutoDestroy.h"
#include "effects/FrameAnimator.h"
#include "effects/GhostEffect.h"
#include "effects/HitEffectPlayer.h"
#include "effects/KingdomGoldEffect.h"
#include "effects/OptimizeParticleCulling.h"
#include "effects/OptimizeParticleCullingObject.h"
#include "effects/ParticleAttractor.h"
#include "effects/ParticleBillboard.h"
#include "effects/ParticleStatistics.h"
#include "effects/PlayTimeControl.h"
#include "effects/RandomTime2MoveLeftRight.h"
#include "effects/RunningEffectRotate.h"
#include "effects/TrailCorrected.h"
#include "effects/TrailRendererFade.h"
#include "effects/VertexAnimate.h"
#include "effects/RotationAnimation.h"
#include "effects/CastEffectInfoBase.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/EffectInfoBase.h"
#include "effects/EffectInfoLifeTimeBase.h"
#include "effects/Joints.h"
#include "effects/Positions.h"
#include "effects/BuffEffect.h"
#include "effects/CastEffect.h"
#include "effects/ChantEffect.h"
#include "effects/EarlyWarningEffect.h"
#include "effects/FlyBoxEffect.h"
#include "effects/FlyEffect.h"
#include "effects/FlyFanEffect.h"
#include "effects/LaserEffect.h"
#include "effects/PositionFlyEffect.h"
#include "effects/EndBoxEffect.h"
#include "effects/EndBoxLaserEffect.h"
#include "effects/EndEffect.h"
#include "effects/EndFireRainEffect.h"
#include "effects/ProjectileBase.h"
#include "effects/ScaleHitEffect.h"
#include "effects/SceneEffect.h"
#include "effects/AccelTrajectory.h"
#include "effects/CurveTrajectory.h"
#include "effects/ParabolaScaleTrajectory.h"
#include "effects/ParabolaTrajectoryCanCon.h"
#include "effects/PolygonalTrajectory.h"
#include "effects/ScaleTrajectory.h"
#include "effects/TraceType.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaValue.h"
#include "world/building/Building.h"

namespace {

using Kiv::B3::Base::Trajectory;

// A callback Lua sets (a function, or nil to clear); read, it answers whether one is set.
Kiv::Util::VoidDelegateXArgs FromLua(const std::optional<Engine::LuaFunction>& fn) {
    // A nil arrives as an empty optional and becomes an empty delegate, so assigning nil in Lua
    // unhooks the callback. The CallBack, HighestCallBack and HitEvent setters all convert through
    // here.
    return fn ? Engine::LuaSpreadArgs(*fn) : nullptr;
}

void BindTrajectories(Engine::LuaState& lua);
void BindAimArcs(Engine::LuaState& lua);
void BindTemplateComponents(Engine::LuaState& lua);

}  // namespace

// Binds the records, the effect kinds and then the groups split into helpers. Where a class and
// its base are both bound here, the base comes first, and a new class fits in after the one it
// names in Base. The strings are what scripts use, so a member renamed in C++ leaves Lua unchanged
// as long as its string stays.
KIV_LUA_BINDINGS(effects) {
    using namespace Kiv::B3::Base;
    using Engine::LuaClass;
    Effect::RegisterTypes();
    // A building's fire goes to the joint its info names; the world library cannot see this one.
    Building::FireParent() = [](Engine::GameObject& fire, Building& b) {
        // The building fills the roles of carrier, attacker and target at once. The record is
        // looked up on the fire object itself; a fire without one passes null.
        EffectManager::SetParent(&fire, fire.GetComponent<EffectInfoBase>().get(), &b, {}, &b, &b);
    };

    // The table holds all sixteen constants. The values come from the enum, so Lua agrees with the
    // numbers stored on templates; a joint added to the enum needs its pair here before scripts
    // can name it.
    Engine::LuaEnum<Joints>(lua, "Kiv.B3.Base.Joints",
                            {{"None", Joints::None},
                             {"gua_fire", Joints::gua_fire},
                             {"gua_spine", Joints::gua_spine},
                             {"gua_head", Joints::gua_head},
                             {"gua_L_hand", Joints::gua_L_hand},
                             {"gua_R_hand", Joints::gua_R_hand},
                             {"gua_buff", Joints::gua_buff},
                             {"gua_hp", Joints::gua_hp},
                             {"gua_weapon01", Joints::gua_weapon01},
                             {"gua_weapon02", Joints::gua_weapon02},
                             {"gua_body01", Joints::gua_body01},
                             {"gua_body02", Joints::gua_body02},
                             {"gua_body03", Joints::gua_body03},
                             {"gua_hit01", Joints::gua_hit01},
                             {"gua_head02", Joints::gua_head02},
                             {"gua_tail", Joints::gua_tail}});
    Engine::LuaEnum<Positions>(lua, "Kiv.B3.Base.Positions",
                               {{"None", Positions::None},
                                {"Person", Positions::Person},
                                {"Position", Positions::Position},
                                {"PersonPosition", Positions::PersonPosition}});
    Engine::LuaEnum<TraceType>(lua, "Kiv.B3.Base.TraceType",
                               {{"None", TraceType::None},
                                {"TraceTarget", TraceType::TraceTarget},
                                {"XZEqualTarget", TraceType::XZEqualTarget}});

    // These are bound as plain member pointers, so a write from Lua lands in the component's field
    // with no setter run, and counts only when effect code next reads it. HitEffect::Init copies
    // _delayTime and _lifeTime once, so a later change does not reach that spark, while
    // LaserEffect::Update passes its record to SetParent on every active frame. _pointion is the
    // key as scripts must spell it.
    LuaClass<EffectInfoBase>(lua, "Kiv.B3.Base.EffectInfoBase")
        .Base<Engine::Behaviour>()
        .Property("_joint", &EffectInfoBase::_joint)
        .Property("_pointion", &EffectInfoBase::_pointion)
        .Property("_offsetPosition", &EffectInfoBase::_offsetPosition)
        .Property("_isNotParent", &EffectInfoBase::_isNotParent)
        .Property("_isRotationAsAttacker", &EffectInfoBase::_isRotationAsAttacker)
        .Property("_isRotationToTarget", &EffectInfoBase::_isRotationToTarget)
        .Property("_isOnUi", &EffectInfoBase::_isOnUi)
        .Property("_delayTime", &EffectInfoBase::_delayTime)
        .Property("_endHitTime", &EffectInfoBase::_endHitTime);
    LuaClass<EffectInfoLifeTimeBase>(lua, "Kiv.B3.Base.EffectInfoLifeTimeBase")
        .Base<EffectInfoBase>()
        .Property("_lifeTime", &EffectInfoLifeTimeBase::_lifeTime);
    // Reaches EffectInfoBase through EffectInfoLifeTimeBase, so a cast record has the joint, delay
    // and life fields as well as these three.
    LuaClass<CastEffectInfoBase>(lua, "Kiv.B3.Base.CastEffectInfoBase")
        .Base<EffectInfoLifeTimeBase>()
        .Property("_rotateToTarget", &CastEffectInfoBase::_rotateToTarget)
        .Property("_startHitTime", &CastEffectInfoBase::_startHitTime)
        .Property("_useWorldPosition", &CastEffectInfoBase::_useWorldPosition);

    // The methods shared by the effect kinds are bound once, here. Member pointers to virtual
    // functions dispatch on the real object, so Update called through this class runs
    // LaserEffect::Update on a beam and HitEffect::Update on a spark. Init, Reset and Destroy are
    // not in the list; the call given to scripts for ending an effect is DestroyEffect.
    LuaClass<Effect>(lua, "Kiv.B3.Base.Effect")
        .Base<ObjectBase>()
        .Method("InitAssetPath", &Effect::InitAssetPath)
        .Method("SetAttackerId", &Effect::SetAttackerId)
        .Method("SetTargetId", &Effect::SetTargetId)
        .Method("SetDefaultPosition", &Effect::SetDefaultPosition)
        .Method("SetDefaultDirection", &Effect::SetDefaultDirection)
        .Method("SetDefaultRotation", &Effect::SetDefaultRotation)
        .Method("SetOffsetPosition", &Effect::SetOffsetPosition)
        .Method("SetPauseState", &Effect::SetPauseState)
        .Method("IsPause", &Effect::IsPause)
        .Method("IsFinish", &Effect::IsFinish)
        .Method("DestroyEffect", &Effect::DestroyEffect)
        .Method("GetEndAnimateObject", &Effect::GetEndAnimateObject)
        // Projectiles have no Lua face of their own: Lua gets the component handle.
        .Method("GetProjectile",
                [](Effect& e) -> std::shared_ptr<Engine::Behaviour> {
                    // The answer is null for an effect with no live projectile: LaserEffect, for
                    // one, holds it by weak reference and clears that in Reset and Destroy.
                    ProjectileBase* p = e.GetProjectile();
                    if (!p) return nullptr;
                    // shared_from_this joins the ownership the component already has; a new
                    // shared_ptr made from the raw pointer would be a second owner and destroy it
                    // twice. The static cast does no check at run time and rests on ProjectileBase
                    // being a Behaviour.
                    return std::static_pointer_cast<Engine::Behaviour>(p->shared_from_this());
                })
        .Method("Update", &Effect::Update);
    LuaClass<CastEffect>(lua, "Kiv.B3.Base.CastEffect")
        .Base<Effect>()
        .Method("SetStartPosition", &CastEffect::SetStartPosition);
    // SetPosition is bound separately on ChantEffect, SceneEffect and BuffEffect, as the shared
    // Effect list has only the default and offset positions.
    LuaClass<ChantEffect>(lua, "Kiv.B3.Base.ChantEffect")
        .Base<Effect>()
        .Method("SetPosition", &ChantEffect::SetPosition);
    LuaClass<EarlyWarningEffect>(lua, "Kiv.B3.Base.EarlyWarningEffect")
        .Base<Effect>()
        .Method("SetEffectScale", &EarlyWarningEffect::SetEffectScale);
    LuaClass<HitEffect>(lua, "Kiv.B3.Base.HitEffect").Base<Effect>();
    LuaClass<ScaleHitEffect>(lua, "Kiv.B3.Base.ScaleHitEffect").Base<HitEffect>();
    LuaClass<SceneEffect>(lua, "Kiv.B3.Base.SceneEffect")
        .Base<Effect>()
        .Method("SetPosition", &SceneEffect::SetPosition);
    // The area kinds: everything Lua calls on them is the effect's.
    LuaClass<EndEffect>(lua, "Kiv.B3.Base.EndEffect").Base<Effect>();
    LuaClass<EndBoxEffect>(lua, "Kiv.B3.Base.EndBoxEffect").Base<Effect>();
    // Its base is EndEffect, while EndBoxEffect above hangs directly from Effect, so the two box
    // kinds share no box class in Lua.
    LuaClass<EndBoxLaserEffect>(lua, "Kiv.B3.Base.EndBoxLaserEffect").Base<EndEffect>();
    LuaClass<EndFireRainEffect>(lua, "Kiv.B3.Base.EndFireRainEffect").Base<Effect>();
    // InitAssetPath is listed again although Effect has it, so a buff gets the one found from
    // BuffEffect. SetScale has two overloads, and the address of an overloaded member names no
    // single function, so each cast picks one: a vector alone, or a string followed by a vector.
    // Both go under the same Lua name.
    LuaClass<BuffEffect>(lua, "Kiv.B3.Base.BuffEffect")
        .Base<Effect>()
        .Method("InitAssetPath", &BuffEffect::InitAssetPath)
        .Method("SetPosition", &BuffEffect::SetPosition)
        .Method("SetScale",
                static_cast<void (BuffEffect::*)(const Engine::Vector3&)>(&BuffEffect::SetScale))
        .Method("SetScale",
                static_cast<void (BuffEffect::*)(const std::string&, const Engine::Vector3&)>(
                    &BuffEffect::SetScale))
        .Method("DestroySelf", &BuffEffect::DestroySelf);

    // The flying and beam kinds.
    LuaClass<FlyEffect>(lua, "Kiv.B3.Base.FlyEffect").Base<Effect>();
    LuaClass<PositionFlyEffect>(lua, "Kiv.B3.Base.PositionFlyEffect")
        .Base<FlyEffect>()
        .Method("SetStartPosition", &PositionFlyEffect::SetStartPosition);
    // The interval goes straight into the field that Update compares with its count. Init leaves
    // it alone, so it may be set before or after, but Reset puts it back to 1 and a reused beam
    // needs it set again.
    LuaClass<LaserEffect>(lua, "Kiv.B3.Base.LaserEffect")
        .Base<Effect>()
        .Method("SetAttackDelay", &LaserEffect::SetAttackDelay);
    LuaClass<FlyBoxEffect>(lua, "Kiv.B3.Base.FlyBoxEffect")
        .Base<Effect>()
        .Method("SetEffectType", &FlyBoxEffect::SetEffectType);
    // Bound under Effect and not FlyEffect, although the fan's record does derive from the flying
    // record; FlyBoxEffect also sits directly under Effect.
    LuaClass<FlyFanEffect>(lua, "Kiv.B3.Base.FlyFanEffect").Base<Effect>();
    Engine::LuaEnum<FlyBoxEffectType::Value>(lua, "Kiv.B3.Base.FlyBoxEffectType",
                                             {{"None", FlyBoxEffectType::None},
                                              {"Direct", FlyBoxEffectType::Direct},
                                              {"Target", FlyBoxEffectType::Target}});

    // Trajectories get Lua classes only, while the other two helpers also register the component
    // types they cover.
    BindTrajectories(lua);
    BindAimArcs(lua);
    BindTemplateComponents(lua);
}

namespace {

void BindTrajectories(Engine::LuaState& lua) {
    using namespace Kiv::B3::Base;
    using Engine::LuaClass;

    // Init, Start, Update, Stop and the pause calls are all open to scripts, so a flight can be
    // set up and stepped from Lua. costTime has a getter and a setter, unlike the members around
    // it: assigning it runs set_costTime, so the work done there is not bypassed.
    LuaClass<Trajectory>(lua, "Kiv.B3.Base.Trajectory")
        .Base<Engine::Behaviour>()
        .Method("CheckArrived", &Trajectory::CheckArrived)
        .Method("Init", &Trajectory::Init)
        .Method("SetPauseState", &Trajectory::SetPauseState)
        .Method("IsPause", &Trajectory::IsPause)
        .Method("Stop", &Trajectory::Stop)
        .Method("Start", &Trajectory::Start)
        .Method("Update", &Trajectory::Update)
        .Property("angle", &Trajectory::angle)
        .Property("costTime", &Trajectory::costTime, &Trajectory::set_costTime)
        .Property("horizontalSpeed", &Trajectory::horizontalSpeed)
        .Property("isFinishDestroy", &Trajectory::isFinishDestroy)
        .Property("isForwardLine", &Trajectory::isForwardLine)
        .Property("startObj", &Trajectory::startObj)
        .Property("startPosition", &Trajectory::startPosition)
        .Property("stoppingDistance", &Trajectory::stoppingDistance)
        .Property("targetObj", &Trajectory::targetObj)
        .Property("targetPosition", &Trajectory::targetPosition)
        .Property("totalTime", &Trajectory::totalTime)
        .Property("isRunning", &Trajectory::isRunning)
        .Property(
            "CallBack", [](Trajectory&) { return false; },
            [](Trajectory& t, const std::optional<Engine::LuaFunction>& fn) {
                t.set_CallBack(FromLua(fn));
            });

    // ParabolaScaleTrajectory and ParabolaTrajectoryCanCon name this class as their base and list
    // only their additions. TrajectoryType is attached to the class under a short name, unlike the
    // enums bound with a full dotted name.
    LuaClass<ParabolaTrajectory>(lua, "Kiv.B3.Base.ParabolaTrajectory")
        .Base<Trajectory>()
        .Method("SetTrajectoryType", &ParabolaTrajectory::SetTrajectoryType)
        .Property("angleToInterpolate", &ParabolaTrajectory::angleToInterpolate)
        .Property("b", &ParabolaTrajectory::b)
        .Property("g", &ParabolaTrajectory::g)
        .Property("isDebug", &ParabolaTrajectory::isDebug)
        .Property("linearSpeed", &ParabolaTrajectory::linearSpeed)
        .Property("trajectoryType", &ParabolaTrajectory::trajectoryType)
        .Property(
            "HighestCallBack", [](ParabolaTrajectory&) { return false; },
            [](ParabolaTrajectory& t, const std::optional<Engine::LuaFunction>& fn) {
                t.set_HighestCallBack(FromLua(fn));
            })
        .Enum<ParabolaTrajectory::TrajectoryType>(
            "TrajectoryType", {{"Parabola", ParabolaTrajectory::TrajectoryType::Parabola},
                               {"Linear", ParabolaTrajectory::TrajectoryType::Linear}});
    LuaClass<ParabolaScaleTrajectory>(lua, "Kiv.B3.Base.ParabolaScaleTrajectory")
        .Base<ParabolaTrajectory>()
        .Property("m_scaleParam", &ParabolaScaleTrajectory::m_scaleParam);
    // SetAnimateionId keeps the spelling of the C++ member, and scripts have to call it so.
    // CharacterId and HasChangeAnimate are written through setters and not straight into fields,
    // so an assignment from Lua runs set_CharacterId or set_HasChangeAnimate.
    LuaClass<ParabolaTrajectoryCanCon>(lua, "Kiv.B3.Base.ParabolaTrajectoryCanCon")
        .Base<ParabolaTrajectory>()
        .Method("SetAnimateionId", &ParabolaTrajectoryCanCon::SetAnimateionId)
        .Method("StartAction", &ParabolaTrajectoryCanCon::StartAction)
        .Property("CharacterId", &ParabolaTrajectoryCanCon::CharacterId,
                  &ParabolaTrajectoryCanCon::set_CharacterId)
        .Property(
            "HasChangeAnimate", [](ParabolaTrajectoryCanCon&) { return false; },
            [](ParabolaTrajectoryCanCon& t, bool on) { t.set_HasChangeAnimate(on); });
    // This and the next two add nothing for Lua; scripts set them up through the properties of
    // Trajectory.
    LuaClass<CurveTrajectory>(lua, "Kiv.B3.Base.CurveTrajectory").Base<Trajectory>();
    LuaClass<PolygonalTrajectory>(lua, "Kiv.B3.Base.PolygonalTrajectory").Base<Trajectory>();
    LuaClass<ScaleTrajectory>(lua, "Kiv.B3.Base.ScaleTrajectory").Base<Trajectory>();
    LuaClass<AccelTrajectory>(lua, "Kiv.B3.Base.AccelTrajectory")
        .Base<Trajectory>()
        .Property("_addSpeed", &AccelTrajectory::_addSpeed)
        .Property("_startSpeed", &AccelTrajectory::_startSpeed)
        .Property("addSpeedNodes", &AccelTrajectory::addSpeedNodes)
        .Property("swing", &AccelTrajectory::swing)
        .Property("wave", &AccelTrajectory::wave);
    using Node = AccelTrajectory::AddSpeedNode;
    // A plain value and not a component, and the one class bound here with a constructor: scripts
    // create nodes themselves, fill in both members and use them for AccelTrajectory's
    // addSpeedNodes.
    LuaClass<Node>(lua, "Kiv.B3.Base.AccelTrajectory.AddSpeedNode")
        .Constructor<>()
        .Property("timeNode", &Node::timeNode)
        .Property("addSpeed", &Node::addSpeed);
}

void BindAimArcs(Engine::LuaState& lua) {
    using Engine::Vector3;
    using Kiv::ArrowManager;
    Kiv::ArrowManager::RegisterTypes();
    using PathFromTo = void (ArrowManager::*)(const Vector3&, const Vector3&, float, int);
    using PathThrough = void (ArrowManager::*)(const std::vector<Vector3>&, int);
    // CreatePath has two forms under one Lua name: two points with a float and an int, or a list
    // of points with an int. The aliases spell out both signatures so the casts can choose between
    // them.
    Engine::LuaClass<ArrowManager>(lua, "Kiv.ArrowManager")
        .Base<Engine::Behaviour>()
        .Method("CreatePath", static_cast<PathFromTo>(&ArrowManager::CreatePath))
        .Method("CreatePath", static_cast<PathThrough>(&ArrowManager::CreatePath))
        .Method("CreateMesh", &ArrowManager::CreateMesh)
        .Property("arrowObj", &ArrowManager::arrowObj)
        .Property("entityObj", &ArrowManager::entityObj)
        .Property("entityMat", &ArrowManager::entityMat);

    using Kiv::RotationAnimation;
    RotationAnimation::RegisterTypes();
    Engine::LuaClass<RotationAnimation>(lua, "Kiv.RotationAnimation")
        .Base<Engine::Behaviour>()
        .Method("IsStart", &RotationAnimation::IsStart)
        .Method("StartRotation", &RotationAnimation::StartRotation)
        .Property("duration", &RotationAnimation::duration)
        .Property("onceDuration", &RotationAnimation::onceDuration)
        .Property("reStart", &RotationAnimation::reStart)
        .Property("x", &RotationAnimation::x)
        .Property("y", &RotationAnimation::y)
        .Property("z", &RotationAnimation::z);
}

// Components that effect and model templates carry; a few are driven from Lua too.
void BindTemplateComponents(Engine::LuaState& lua) {
    using namespace Kiv;
    // Registering lists a type's name and fields in the TypeRegistry and is separate from Lua:
    // three of these types also get a Lua class below. In FrameAnimator, GhostEffect,
    // HitEffectPlayer and KingdomGoldEffect a static local guards the work, so the first call does
    // it and later calls add nothing.
    AssociateEffect::RegisterTypes();
    AutoDestroy::RegisterTypes();
    RegisterAuthoringComponents();
    FrameAnimator::RegisterTypes();
    GhostEffect::RegisterTypes();
    HitEffectPlayer::RegisterTypes();
    KingdomGoldEffect::RegisterTypes();
    OptimizeParticleCulling::RegisterTypes();
    OptimizeParticleCullingObject::RegisterTypes();
    ParticleAttractor::RegisterTypes();
    ParticleBillboard::RegisterTypes();
    ParticleStatistics::RegisterTypes();
    PlayTimeControl::RegisterTypes();
    RandomTime2MoveLeftRight::RegisterTypes();
    RunningEffectRotate::RegisterTypes();
    TrailCorrected::RegisterTypes();
    TrailRendererFade::RegisterTypes();
    VertexAnimate::RegisterTypes();

    Engine::LuaClass<OptimizeParticleCullingObject>(lua, "Kiv.OptimizeParticleCullingObject")
        .Base<Engine::Behaviour>()
        .Method("AddFollowObject", &OptimizeParticleCullingObject::AddFollowObject)
        .Method("ClearObjectList", &OptimizeParticleCullingObject::ClearObjectList)
        .Method("InitComponent", &OptimizeParticleCullingObject::InitComponent)
        .Method("UpdatePosition", &OptimizeParticleCullingObject::UpdatePosition)
        .Property("cullingRadius", &OptimizeParticleCullingObject::cullingRadius)
        .Property("m_forceUpdate", &OptimizeParticleCullingObject::m_forceUpdate)
        .Property("m_updateCheckTime", &OptimizeParticleCullingObject::m_updateCheckTime);

    // AttractMode is attached to the class, as TrajectoryType is to the parabola, so scripts find
    // the values for attractMode beside it.
    Engine::LuaClass<ParticleAttractor>(lua, "Kiv.ParticleAttractor")
        .Base<Engine::Behaviour>()
        .Property("attractByLifetimePrecent", &ParticleAttractor::attractByLifetimePrecent)
        .Property("attractMode", &ParticleAttractor::attractMode)
        .Property("killByDistance", &ParticleAttractor::killByDistance)
        .Property("speedCurve", &ParticleAttractor::speedCurve)
        .Property("startFadeByDistance", &ParticleAttractor::startFadeByDistance)
        .Property("target", &ParticleAttractor::target)
        .Enum<ParticleAttractor::AttractMode>("AttractMode",
                                              {{"Lerp", ParticleAttractor::AttractMode::Lerp},
                                               {"Slerp", ParticleAttractor::AttractMode::Slerp}});

    // When a write counts depends on the field: effectPath is read once, in Start, so a later
    // change spawns nothing, while delay and intervalTime are read during updates and apply to the
    // cycle under way. Clear also empties HitEvent, so a script that goes on using the object has
    // to set it again.
    Engine::LuaClass<KingdomGoldEffect>(lua, "Kiv.KingdomGoldEffect")
        .Base<Engine::Behaviour>()
        .Method("Clear", &KingdomGoldEffect::Clear)
        .Property("delay", &KingdomGoldEffect::delay)
        .Property("effect", &KingdomGoldEffect::effect)
        .Property("effectPath", &KingdomGoldEffect::effectPath)
        .Property("intervalTime", &KingdomGoldEffect::intervalTime)
        .Property(
            "HitEvent", [](KingdomGoldEffect& k) { return static_cast<bool>(k.HitEvent); },
            [](KingdomGoldEffect& k, const std::optional<Engine::LuaFunction>& fn) {
                // A script may assign nil or another function from inside the callback: Update
                // calls a copy, so the running call stays alive and the new value counts from the
                // next cycle.
                k.HitEvent = FromLua(fn);
            });
}

}  // namespace
