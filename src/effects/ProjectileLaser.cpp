/*
 * Builds a beam from up to three pieces on the first aim and moves the same pieces on later aims.
 * The start must be set before SetEndPosition, which also needs a main camera to turn the body and
 * place the impact. Two end flags are kept apart: _isFinished tells whether a beam is standing,
 * while IsFinished reports _skillFinished, which Destroy leaves alone.
 */
#include "effects/ProjectileLaser.h"

#include "effects/LaserBodyAnimation.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace Kiv::B3::Base {

void ProjectileLaser::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ProjectileLaser, ProjectileBase>("Kiv.B3.Base.ProjectileLaser")
            .Field("_laserHitScale", &ProjectileLaser::_laserHitScale)
            .Field("attackFollowTarget", &ProjectileLaser::attackFollowTarget)
            .Field("_laserHeadPrefab", &ProjectileLaser::_laserHeadPrefab)
            .Field("_laserBodyPrefab", &ProjectileLaser::_laserBodyPrefab)
            .Field("_laserHitPrefab", &ProjectileLaser::_laserHitPrefab)
            .Field("_skillFinished", &ProjectileLaser::_skillFinished);
        return true;
    }();
    (void)done;
}

void ProjectileLaser::SetEndPosition(const Engine::Vector3& p) {
    // Once the skill has ended, late aims are ignored and cannot bring the beam back.
    if (_skillFinished) return;
    _endPos = p;
    // With no beam standing, any leftovers go first, so the pieces below are made afresh. This
    // also raises isHitPoint.
    if (_isFinished) Destroy();
    if (!_laserHeadPrefab || !_laserBodyPrefab) return;
    const Engine::Vector3 d = p - _startPos;
    const float length = d.magnitude();
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return;
    const Engine::Vector3 eye = camera->transform()->position();
    const Engine::Vector3 mid = (_startPos + p) * 0.5f;
    // A tenth of the way to the camera: with the end at (0,0,0) and the eye at (0,10,-10) the
    // impact sits at (0,1,-1).
    const Engine::Vector3 hitAt = p + (eye - p) * 0.1f;
    // The body alone decides between making and moving, because the head and the impact are made
    // together with it.
    if (!_laserBodyObject || _laserBodyObject->IsDestroyed()) {
        _laserHeadObject =
            ProjectileInstance(_laserHeadPrefab, _startPos, Engine::Quaternion::LookRotation(d));
        _laserBodyObject =
            ProjectileInstance(_laserBodyPrefab, mid, Engine::Quaternion::identity());
        _laserBodyAnimation = _laserBodyObject->GetComponent<LaserBodyAnimation>();
        Engine::Transform* body = _laserBodyObject->transform();
        // The body is centred between the points and stretched along z, the axis LookAt turns to
        // the start. From (0,0,0) to (0,0,8) it sits at z 4 with scale 8, which spans the gap for
        // a mesh one unit long.
        body->set_localScale({1, 1, length});
        // The direction to the camera serves as the up hint, which rolls the flat body to face the
        // viewer.
        body->LookAt(_startPos, eye - mid);
        if (_laserHitPrefab) {
            _laserHitObject =
                ProjectileInstance(_laserHitPrefab, hitAt, Engine::Quaternion::identity());
            // Sizes must be read before the resize, which overwrites them.
            TakeHitStartSizes();
            ResizeHitParticles();
        }
    } else {
        if (_laserHeadObject) {
            _laserHeadObject->transform()->set_position(_startPos);
            _laserHeadObject->transform()->set_rotation(Engine::Quaternion::identity());
        }
        Engine::Transform* body = _laserBodyObject->transform();
        body->set_position(mid);
        body->LookAt(_startPos, eye - mid);
        body->set_localScale({1, 1, length});
        if (_laserHitObject) _laserHitObject->transform()->set_position(hitAt);
    }
    // Passed on at every aim, since the length changes with the points; a body without the
    // animation is skipped.
    if (LaserBodyAnimation* body = _laserBodyAnimation.get()) body->_laserLength = length;
    _isFinished = false;
}

void ProjectileLaser::SetHitScale(float s) {
    _laserHitScale = s;
    ResizeHitParticles();
}

void ProjectileLaser::TakeHitStartSizes() {
    _laserHitStartSizes.clear();
    for (Engine::Transform* kid : _laserHitObject->transform()->children()) {
        auto ps = kid->gameObject()->GetComponent<Engine::ParticleSystem>();
        // A child without particles still gets an empty entry, so that index i means the same
        // child in both lists.
        _laserHitStartSizes.push_back(ps ? std::optional(ps->startSizeConstant()) : std::nullopt);
    }
}

void ProjectileLaser::ResizeHitParticles() {
    // The scale may be set before an impact exists; it is stored and applied when one is made.
    if (!_laserHitObject || _laserHitObject->IsDestroyed()) return;
    const auto& kids = _laserHitObject->transform()->children();
    for (size_t i = 0; i < kids.size() && i < _laserHitStartSizes.size(); ++i) {
        if (!_laserHitStartSizes[i]) continue;
        // A start size of 0.5 becomes 1 at scale 2, and 1.5 when the scale is later set to 3.
        if (auto ps = kids[i]->gameObject()->GetComponent<Engine::ParticleSystem>())
            ps->set_startSizeConstant(*_laserHitStartSizes[i] * _laserHitScale);
    }
}

void ProjectileLaser::Destroy() {
    ProjectileGameObjectDestroy(_laserHeadObject);
    _laserHeadObject.reset();
    ProjectileGameObjectDestroy(_laserBodyObject);
    _laserBodyObject.reset();
    _laserBodyAnimation.reset();
    ProjectileGameObjectDestroy(_laserHitObject);
    _laserHitObject.reset();
    _isFinished = true;
    isHitPoint = true;
}

}  // namespace Kiv::B3::Base
