/*
 * Registers the effect records under text names, with their fields, so that templates can be read
 * into them. The shared base records come first and carry nearly all the fields; the concrete
 * records follow and mostly add only a name. Each record is registered after the base it names,
 * and a field is listed once, at the level that introduces it.
 */
#include "effects/EffectInfoBase.h"

#include "effects/BuffEffectInfo.h"
#include "effects/CastEffectInfo.h"
#include "effects/ChantEffectInfo.h"
#include "effects/EarlyWarningEffectInfo.h"
#include "effects/EffectInfo.h"
#include "effects/EndEffectInfo.h"
#include "effects/EndFireRainEffectInfo.h"
#include "effects/FlyBoxEffectInfo.h"
#include "effects/FlyEffectInfo.h"
#include "effects/FlyFanEffectInfo.h"
#include "effects/HitEffectInfo.h"
#include "effects/ScaleHitEffectInfo.h"
#include "effects/SceneEffectInfo.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv::B3::Base {

namespace {

// T is the record and B its direct base in the registry. The prefix is joined here, so
// "HitEffectInfo" is registered as "Kiv.B3.Base.HitEffectInfo". The builder is returned so that
// the caller can chain its fields.
template <class T, class B>
Engine::TypeBuilder<T> Record(const char* name) {
    return Engine::TypeRegistry::Get().Register<T, B>(std::string("Kiv.B3.Base.") + name);
}

}  // namespace

void EffectInfoBase::RegisterTypes() {
    // The initialiser of a local static runs once, at the first call; later calls register
    // nothing.
    static const bool done = [] {
        // The field strings are the keys by which values are named, separate from the C++ members:
        // renaming a member leaves its key as it was, and changing a key cuts off data that uses
        // the old one.
        Record<EffectInfoBase, Engine::Behaviour>("EffectInfoBase")
            .Field("_joint", &EffectInfoBase::_joint)
            .Field("_pointion", &EffectInfoBase::_pointion)
            .Field("_offsetPosition", &EffectInfoBase::_offsetPosition)
            .Field("_isNotParent", &EffectInfoBase::_isNotParent)
            .Field("_isRotationAsAttacker", &EffectInfoBase::_isRotationAsAttacker)
            .Field("_isRotationToTarget", &EffectInfoBase::_isRotationToTarget)
            .Field("_isOnUi", &EffectInfoBase::_isOnUi)
            .Field("_delayTime", &EffectInfoBase::_delayTime)
            .Field("_endHitTime", &EffectInfoBase::_endHitTime);
        // Hit, scale-hit, cast and scene records get _lifeTime through this level, so they do not
        // list it again.
        Record<EffectInfoLifeTimeBase, EffectInfoBase>("EffectInfoLifeTimeBase")
            .Field("_lifeTime", &EffectInfoLifeTimeBase::_lifeTime);
        Record<HitEffectInfoBase, EffectInfoLifeTimeBase>("HitEffectInfoBase")
            .Field("_minOffset", &HitEffectInfoBase::_minOffset)
            .Field("_maxOffset", &HitEffectInfoBase::_maxOffset);
        Record<ScaleHitEffectInfoBase, HitEffectInfoBase>("ScaleHitEffectInfoBase")
            .Field("_rotationAngle", &ScaleHitEffectInfoBase::_rotationAngle);
        // _startHitTime is no part of the common base, which has only _endHitTime; the cast,
        // fly-fan and end records each register their own.
        Record<CastEffectInfoBase, EffectInfoLifeTimeBase>("CastEffectInfoBase")
            .Field("_rotateToTarget", &CastEffectInfoBase::_rotateToTarget)
            .Field("_startHitTime", &CastEffectInfoBase::_startHitTime)
            .Field("_useWorldPosition", &CastEffectInfoBase::_useWorldPosition);
        Record<SceneEffectInfoBase, EffectInfoLifeTimeBase>("SceneEffectInfoBase");
        // Chant, early-warning and fly records descend straight from EffectInfoBase and so have no
        // life time from the timed level.
        Record<ChantEffectInfoBase, EffectInfoBase>("ChantEffectInfoBase");
        Record<EarlyWarningEffectInfo, EffectInfoBase>("EarlyWarningEffectInfo");
        Record<FlyEffectInfoBase, EffectInfoBase>("FlyEffectInfoBase")
            .Field("_trace", &FlyEffectInfoBase::_trace)
            .Field("_chainTime", &FlyEffectInfoBase::_chainTime);
        Record<FlyBoxEffectInfoBase, FlyEffectInfoBase>("FlyBoxEffectInfoBase");
        Record<FlyFanEffectInfoBase, FlyEffectInfoBase>("FlyFanEffectInfoBase")
            .Field("_startHitTime", &FlyFanEffectInfoBase::_startHitTime);
        // Its base is EffectInfoBase, not the timed record, so _lifeTime is a field of its own
        // here. Code that handles EffectInfoLifeTimeBase does not cover end records; the buff
        // record below is built the same way.
        Record<EndEffectInfoBase, EffectInfoBase>("EndEffectInfoBase")
            .Field("_beat", &EndEffectInfoBase::_beat)
            .Field("_startHitTime", &EndEffectInfoBase::_startHitTime)
            .Field("_lifeTime", &EndEffectInfoBase::_lifeTime);
        // Inherits the beat, start-hit and life times of the end record and adds the fields for
        // its spread.
        Record<EndFireRainInfoBase, EndEffectInfoBase>("EndFireRainInfoBase")
            .Field("_radius", &EndFireRainInfoBase::_radius)
            .Field("_random", &EndFireRainInfoBase::_random)
            .Field("_positions", &EndFireRainInfoBase::_positions);
        Record<BuffEffectInfoBase, EffectInfoBase>("BuffEffectInfoBase")
            .Field("_lifeTime", &BuffEffectInfoBase::_lifeTime)
            .Field("_endBuffEffect", &BuffEffectInfoBase::_endBuffEffect)
            .Field("_scaleAsTarget", &BuffEffectInfoBase::_scaleAsTarget)
            .Field("_rotationAngle", &BuffEffectInfoBase::_rotationAngle);

        // From here on come the concrete records. A new kind needs an entry here as well as one
        // for its base, or its name cannot be found in the registry.
        Record<EffectInfo, EffectInfoBase>("EffectInfo");
        Record<HitEffectInfo, HitEffectInfoBase>("HitEffectInfo");
        Record<ScaleHitEffectInfo, ScaleHitEffectInfoBase>("ScaleHitEffectInfo");
        Record<CastEffectInfo, CastEffectInfoBase>("CastEffectInfo");
        Record<SceneEffectInfo, SceneEffectInfoBase>("SceneEffectInfo");
        Record<ChantEffectInfo, ChantEffectInfoBase>("ChantEffectInfo");
        Record<FlyEffectInfo, FlyEffectInfoBase>("FlyEffectInfo");
        Record<FlyBoxEffectInfo, FlyBoxEffectInfoBase>("FlyBoxEffectInfo");
        Record<FlyFanEffectInfo, FlyFanEffectInfoBase>("FlyFanEffectInfo");
        Record<EndEffectInfo, EndEffectInfoBase>("EndEffectInfo");
        Record<BuffEffectInfo, BuffEffectInfoBase>("BuffEffectInfo");
        // The one concrete record in this group with fields of its own; the others take theirs
        // wholly from their bases.
        Record<EndFireRainEffectInfo, EndFireRainInfoBase>("EndFireRainEffectInfo")
            .Field("_fireRain", &EndFireRainEffectInfo::_fireRain)
            .Field("_endEffect", &EndFireRainEffectInfo::_endEffect)
            .Field("_circleEffect", &EndFireRainEffectInfo::_circleEffect);
        return true;
    }();
    (void)done;
}

}  // namespace Kiv::B3::Base
