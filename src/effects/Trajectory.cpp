/*
 * Moves an object along a path from a start to a target and reports its arrival. Init fixes the
 * ends, the clock and a matrix for the path's own space, so it has to run before Update. Update
 * then advances the clock in fight time, takes a point from CalcPosition, turns it into world
 * space and moves the object there. CheckArrived ends the motion through Stop and OnFinish, and
 * derived trajectories shape the path by overriding these steps.
 */
#include "effects/Trajectory.h"

#include "effects/AccelTrajectory.h"
#include "effects/CurveTrajectory.h"
#include "effects/ParabolaScaleTrajectory.h"
#include "effects/ParabolaTrajectoryCanCon.h"
#include "effects/PolygonalTrajectory.h"
#include "effects/ScaleTrajectory.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

// Covers the derived trajectories as well, each registered after its direct base and listing only
// the fields it adds.
void Trajectory::RegisterTypes() {
    static const bool done = [] {
        auto& r = Engine::TypeRegistry::Get();
        r.Register<Trajectory, Engine::Behaviour>("Kiv.B3.Base.Trajectory")
            .Field("startPosition", &Trajectory::startPosition)
            .Field("targetPosition", &Trajectory::targetPosition)
            .Field("startObj", &Trajectory::startObj)
            .Field("targetObj", &Trajectory::targetObj)
            .Field("stoppingDistance", &Trajectory::stoppingDistance)
            .Field("horizontalSpeed", &Trajectory::horizontalSpeed)
            .Field("angle", &Trajectory::angle)
            .Field("isFinishDestroy", &Trajectory::isFinishDestroy)
            .Field("totalTime", &Trajectory::totalTime)
            .Field("isForwardLine", &Trajectory::isForwardLine);
        r.Register<ParabolaTrajectory, Trajectory>("Kiv.B3.Base.ParabolaTrajectory")
            .Field("b", &ParabolaTrajectory::b)
            .Field("isDebug", &ParabolaTrajectory::isDebug)
            .Field("g", &ParabolaTrajectory::g)
            .Field("angleToInterpolate", &ParabolaTrajectory::angleToInterpolate)
            .Field("linearSpeed", &ParabolaTrajectory::linearSpeed)
            .Field("trajectoryType", &ParabolaTrajectory::trajectoryType);
        r.Register<ParabolaScaleTrajectory, ParabolaTrajectory>(
             "Kiv.B3.Base.ParabolaScaleTrajectory")
            .Field("m_scaleParam", &ParabolaScaleTrajectory::m_scaleParam);
        r.Register<ParabolaTrajectoryCanCon, ParabolaTrajectory>(
            "Kiv.B3.Base.ParabolaTrajectoryCanCon");
        r.Register<CurveTrajectory, Trajectory>("Kiv.B3.Base.CurveTrajectory")
            .Field("wave", &CurveTrajectory::wave)
            .Field("swing", &CurveTrajectory::swing);
        r.Register<PolygonalTrajectory, Trajectory>("Kiv.B3.Base.PolygonalTrajectory")
            .Field("count", &PolygonalTrajectory::count)
            .Field("maxAngle", &PolygonalTrajectory::maxAngle)
            .Field("minAngle", &PolygonalTrajectory::minAngle);
        r.Register<AccelTrajectory, Trajectory>("Kiv.B3.Base.AccelTrajectory")
            .Field("_startSpeed", &AccelTrajectory::_startSpeed)
            .Field("_addSpeed", &AccelTrajectory::_addSpeed)
            .Field("swing", &AccelTrajectory::swing)
            .Field("wave", &AccelTrajectory::wave);
        r.Register<ScaleTrajectory, Trajectory>("Kiv.B3.Base.ScaleTrajectory")
            .Field("linearSpeed", &ScaleTrajectory::linearSpeed)
            .Field("lineInitLength", &ScaleTrajectory::lineInitLength)
            .Field("scaleXRate", &ScaleTrajectory::scaleXRate)
            .Field("scaleYRate", &ScaleTrajectory::scaleYRate)
            .Field("hasDestroyAnimate", &ScaleTrajectory::hasDestroyAnimate);
        return true;
    }();
    (void)done;
}

void Trajectory::Init() {
    _costTime = 0;
    _isRunning = true;
    // An end with an object is read from it at each Init; without one, the position already set is
    // used.
    if (auto* s = startObj.get()) startPosition = s->transform()->position();
    if (auto* t = targetObj.get()) targetPosition = t->transform()->position();
    _direction = targetPosition - startPosition;
    const Engine::Vector3 p = GetInitPosition();
    transform()->set_position(p);
    _lastPosition = p;
    gameObject()->SetActive(true);
    const Engine::Vector3 ground = Util::GetXZProj(targetPosition) - Util::GetXZProj(startPosition);
    // A target straight above or below the start leaves no ground heading to look along, so the
    // path space stays unturned.
    const Engine::Quaternion look = ground == Engine::Vector3{}
                                        ? Engine::Quaternion::identity()
                                        : Engine::Quaternion::LookRotation(ground);
    // Local z runs along the ground towards the target, and angle first rolls the path about that
    // axis. With start (2, 0, 0), target (12, 0, 0) and angle 0, the local point (0, 1, 4) becomes
    // (6, 1, 0).
    _lookMatrix = Engine::Matrix4x4(
        Engine::Matrix4x4::TRS(startPosition, look, {1, 1, 1}) *
        Engine::Matrix4x4::TRS({}, Engine::Quaternion::AngleAxis(angle, {0, 0, 1}), {1, 1, 1}));
}

void Trajectory::Update() {
    if (!_isRunning || _isPause) return;
    _costTime += FightTime::deltaTime();
    UpdateTransPosition(_lookMatrix.MultiplyPoint3x4(CalcPosition()));
    CheckArrived();
}

void Trajectory::UpdateTransPosition(const Engine::Vector3& position) {
    Engine::Transform* t = transform();
    t->set_position(position);
    // Needs the old _lastPosition, so it comes before the update below; a step of no length is
    // skipped because it has no direction.
    if (isForwardLine && position != _lastPosition) t->set_forward(position - _lastPosition);
    const Engine::Vector3 last = _lastPosition;
    _lastPosition = position;
    OnUpdatePosition(last, position);
}

void Trajectory::CheckArrived() {
    const Engine::Vector3 d = targetPosition - transform()->position();
    // The dot product turns negative once the object has passed the target: from 0 to 10, a
    // position of 10.3 gives 10 * -0.3 = -3. This catches a long step that jumps over the stopping
    // distance.
    if (_costTime >= totalTime || Engine::Vector3::Dot(_direction, d) < 0 ||
        d.magnitude() <= stoppingDistance) {
        // Stopping comes before the callback, so a callback that starts the motion again through
        // Init is not stopped afterwards.
        Stop();
        OnFinish();
    }
}

bool Trajectory::IsFirstUpdate() const {
    // Exact comparison works because the clock starts at 0 and the first Update adds this same
    // delta; it has to be asked within that frame.
    return _costTime == FightTime::deltaTime();
}

void Trajectory::OnFinish() {
    if (_callBack) {
        // The copy keeps the function alive if the callback replaces or clears _callBack while it
        // runs.
        auto callback = _callBack;
        callback({});
    }
    // The callback may have destroyed the object already, so this is checked again before
    // destroying it.
    if (isFinishDestroy && gameObject() && !gameObject()->IsDestroyed())
        Engine::Destroy(gameObject()->shared());
}

}  // namespace Kiv::B3::Base
