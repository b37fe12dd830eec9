/*
 * Adds animation freezing to the arc. Start only looks up the character and its speed, and
 * StartAction begins the flight. Each position step then freezes the animation or lets it run, and
 * OnFinish restores the speed and disables the component until the next StartAction.
 */
#include "effects/ParabolaTrajectoryCanCon.h"

#include "engine/core/Transform.h"

namespace Kiv::B3::Base {

void ParabolaTrajectoryCanCon::Start() {
    Engine::Transform* parent = transform()->parent();
    auto c = parent ? parent->gameObject()->GetComponent<Character>() : nullptr;
    _char = c;
    if (c) _animateSpeed = c->GetAnimationSpeed();
}

void ParabolaTrajectoryCanCon::StartAction() {
    set_enabled(true);
    _animateFixCount = 0;
    Trajectory::Start();
}

void ParabolaTrajectoryCanCon::Play(float speed) {
    if (Character* c = _char.get()) c->SetAnimationSpeed(speed);
}

void ParabolaTrajectoryCanCon::OnUpdatePosition(const Engine::Vector3& lastPos,
                                                const Engine::Vector3& pos) {
    if (_hasChangeAnimate && _char.get()) {
        // Freeze first, then undo it for the opening steps. The count goes from 0 to 4 over the
        // first four steps, and the fifth stays frozen.
        Play(0);
        if ((_animateFixCount == 0 && IsFirstUpdate()) ||
            (_animateFixCount >= 1 && _animateFixCount <= 3)) {
            ++_animateFixCount;
            Play(_animateSpeed);
        }
    }
    // Comes after the freeze, so the speed OnHighest sets lasts until the next step. Without a
    // callback the apex passes unnoticed.
    if (_highestCallBack && lastPos.y > pos.y) OnHighest();
}

void ParabolaTrajectoryCanCon::OnHighest() {
    ParabolaTrajectory::OnHighest();
    if (_hasChangeAnimate && _char.get()) {
        ++_animateFixCount;
        Play(_animateSpeed);
    }
}

void ParabolaTrajectoryCanCon::OnFinish() {
    // Placed exactly on the target before the base class handles the finish.
    transform()->set_position(targetPosition);
    // The character would stay frozen otherwise.
    if (_hasChangeAnimate) Play(_animateSpeed);
    Trajectory::OnFinish();
    set_enabled(false);
}

}  // namespace Kiv::B3::Base
