/*
 * Lays a textured strip from a start point through any transit points to an end point and animates
 * it. The first child is both section 0 and the template for the others, so n transit points need
 * n copies. Changes to the points set one of two flags, for moved points or a changed count, and
 * RecalcStrip uses them to choose between moving the copies and making them anew. Each unpaused
 * Update follows the anchor objects first, then applies the hold time, the blinking, the texture
 * frames and the scrolling to all sections.
 */
#include "effects/ProjectileUVAnimation.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace Kiv::B3::Base {

namespace {

// Gives an empty reference for a section without a renderer, so users of the result test it first.
Engine::WeakRef<Engine::Material> MaterialOf(Engine::GameObject& section) {
    auto renderer = section.GetComponentInChildren<Engine::Renderer>(true);
    return Engine::WeakRef<Engine::Material>(renderer ? renderer->material() : nullptr);
}

}  // namespace

void ProjectileUVAnimation::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ProjectileUVAnimation, ProjectileBase>("Kiv.B3.Base.ProjectileUVAnimation")
            .Field("_textureList", &ProjectileUVAnimation::_textureList)
            .Field("_FPS", &ProjectileUVAnimation::_FPS)
            .Field("_sliceLength", &ProjectileUVAnimation::_sliceLength)
            .Field("_sliceWidth", &ProjectileUVAnimation::_sliceWidth)
            .Field("_sliceSpeed", &ProjectileUVAnimation::_sliceSpeed)
            .Field("_holdTime", &ProjectileUVAnimation::_holdTime)
            .Field("_intermittent", &ProjectileUVAnimation::_intermittent)
            .Field("_breakTime", &ProjectileUVAnimation::_breakTime)
            .Field("_breakIntevalTime", &ProjectileUVAnimation::_breakIntevalTime)
            .Field("_startObj", &ProjectileUVAnimation::_startObj)
            .Field("_endObj", &ProjectileUVAnimation::_endObj)
            .Field("_transitObj", &ProjectileUVAnimation::_transitObj);
        return true;
    }();
    (void)done;
}

void ProjectileUVAnimation::SetStartPosition(const Engine::Vector3& p) {
    _startPos = p;
    // Needed when transit points exist: RecalcStrip leaves such a strip alone unless a flag is
    // set.
    _transitValueDirty = true;
    RecalcStrip();
}

void ProjectileUVAnimation::SetEndPosition(const Engine::Vector3& p) {
    _endPos = p;
    _transitValueDirty = true;
    RecalcStrip();
}

void ProjectileUVAnimation::AddTransitPos(const Engine::Vector3& point, int32_t order,
                                          bool updateLink) {
    // Any order outside the list appends. With two points, -1 and 2 both add at the end, while 1
    // inserts between them.
    if (order < 0 || static_cast<size_t>(order) >= _transitPos.size())
        _transitPos.push_back(point);
    else
        _transitPos.insert(_transitPos.begin() + order, point);
    _transitCountDirty = true;
    // Passing false lets several edits be made before the strip is laid once; the flag keeps the
    // change pending.
    if (updateLink) RecalcStrip();
}

void ProjectileUVAnimation::UpdateTransitPos(const Engine::Vector3& point, int32_t order,
                                             bool updateLink) {
    // An order outside the list changes no point.
    if (order >= 0 && static_cast<size_t>(order) < _transitPos.size()) _transitPos[order] = point;
    _transitValueDirty = true;
    if (updateLink) RecalcStrip();
}

void ProjectileUVAnimation::RemoveTransitPos(int32_t order, bool updateLink) {
    if (order >= 0 && static_cast<size_t>(order) < _transitPos.size())
        _transitPos.erase(_transitPos.begin() + order);
    _transitCountDirty = true;
    if (updateLink) RecalcStrip();
}

void ProjectileUVAnimation::RemoveAllTransitPos(bool updateLink) {
    // With no points left, the next layout removes the copies and stretches section 0 over the
    // whole distance.
    _transitPos.clear();
    _transitCountDirty = true;
    if (updateLink) RecalcStrip();
}

void ProjectileUVAnimation::Destroy() {
    _isFinished = true;
    // Removes the projectile's whole object, not just its sections.
    if (Engine::GameObject* go = gameObject()) Engine::Destroy(go);
}

void ProjectileUVAnimation::TakeSource() {
    if (_sourceTaken) return;
    // Taken once, before any copies are added under the same parent, so child 0 is still the
    // template. The flag is set even when there is no child.
    _sourceTaken = true;
    Engine::Transform* t = transform();
    if (t && t->childCount() > 0) {
        Engine::GameObject* source = t->GetChild(0)->gameObject();
        _cloneSource = Engine::WeakRef<Engine::GameObject>(source);
        _sourceMaterial = MaterialOf(*source);
    }
}

void ProjectileUVAnimation::Start() {
    if (Engine::Camera* camera = Engine::Camera::main())
        mainCameraTran = Engine::WeakRef<Engine::Transform>(camera->transform());
    TakeSource();
    // An unset anchor adds no point, so an anchor's place in the list need not be its point.
    _anchorPoints.assign(_transitObj.size(), -1);
    for (size_t i = 0; i < _transitObj.size(); ++i)
        if (Engine::GameObject* go = _transitObj[i].get()) {
            _anchorPoints[i] = static_cast<int32_t>(_transitPos.size());
            _transitPos.push_back(go->transform()->position());
            // The strip may have been laid already, by an aim before its first frame.
            _transitCountDirty = true;
        }
    // The transit anchors are in the list by now, so the layouts these setters trigger include
    // them.
    if (Engine::GameObject* go = _startObj.get()) SetStartPosition(go->transform()->position());
    if (Engine::GameObject* go = _endObj.get()) SetEndPosition(go->transform()->position());
}

// Does not call the base version, whose Destroy would here remove the whole object as soon as it
// is enabled.
void ProjectileUVAnimation::OnEnable() {
    _isPause = false;
    _totalShowTime = 0;
}

// Section numbers run from 0 to n. With two points they cover start to P0, P0 to P1, and P1 to
// end; with none, section 0 covers everything.
void ProjectileUVAnimation::SectionEnds(size_t index, Engine::Vector3& a,
                                        Engine::Vector3& b) const {
    const size_t n = _transitPos.size();
    if (n == 0) {
        a = _startPos;
        b = _endPos;
    } else if (index == 0) {
        a = _startPos;
        b = _transitPos[0];
    } else if (index < n) {
        a = _transitPos[index - 1];
        b = _transitPos[index];
    } else {
        a = _transitPos[n - 1];
        b = _endPos;
    }
}

void ProjectileUVAnimation::Place(Engine::GameObject& section, Engine::Material* material,
                                  const Engine::Vector3& a, const Engine::Vector3& b) {
    const Engine::Vector3 v = b - a;
    const float length = v.magnitude();
    const Engine::Vector3 mid = (a + b) * 0.5f;
    Engine::Transform* t = section.transform();
    // Length goes on x and width on z, so the strip's flat side faces along y.
    t->set_localScale({length, 1, _sliceWidth});
    t->set_position(mid);
    // The strip can be laid before Start has found the camera, so the lookup is repeated while the
    // reference is empty.
    if (!mainCameraTran)
        if (Engine::Camera* camera = Engine::Camera::main())
            mainCameraTran = Engine::WeakRef<Engine::Transform>(camera->transform());
    // A section of no length, or one seen end-on, has no facing: it keeps its turn.
    if (Engine::Transform* eye = mainCameraTran.get(); eye && length > 1e-6f) {
        // f is at right angles to both the section and the line of sight, and Cross(v, f) is the
        // part of the eye direction square to the section. With v (4,0,0) and the eye 5 above the
        // middle, f is (0,0,-20) and the up vector (0,80,0), so y points at the camera.
        const Engine::Vector3 f = Engine::Vector3::Cross(eye->position() - mid, v);
        if (f.sqrMagnitude() > 1e-12f) t->LookAt(mid + f, Engine::Vector3::Cross(v, f));
    }
    if (_sliceLength > 0 && material)
        material->SetTextureScale("_MainTex", {length / _sliceLength, 1});
}

void ProjectileUVAnimation::DestroySections() {
    for (const auto& section : _cloneSections)
        if (section && !section->IsDestroyed()) Engine::Destroy(section);
    // Both lists are emptied together because they share indexes. Section 0 is not in them and
    // survives as the template.
    _cloneSections.clear();
    _sectionMaterials.clear();
}

void ProjectileUVAnimation::RecalcStrip() {
    TakeSource();
    Engine::GameObject* source = _cloneSource.get();
    // Leaving here keeps the flags set, so the pending change is not lost.
    if (!source) return;
    const size_t n = _transitPos.size();
    Engine::Vector3 a, b;
    if (n == 0) {
        // Without transit points section 0 is placed on every call, whatever the flags say.
        Place(*source, _sourceMaterial.get(), _startPos, _endPos);
        if (_transitCountDirty) DestroySections();
    } else if (_transitCountDirty || _transitValueDirty) {
        SectionEnds(0, a, b);
        Place(*source, _sourceMaterial.get(), a, b);
        if (_transitCountDirty) {
            // A changed count replaces every copy instead of working out which ones could stay.
            DestroySections();
            for (size_t i = 1; i <= n; ++i) {
                auto copy = Engine::Instantiate(*source, transform());
                _sectionMaterials.push_back(MaterialOf(*copy));
                SectionEnds(i, a, b);
                Place(*copy, _sectionMaterials.back().get(), a, b);
                _cloneSections.push_back(std::move(copy));
            }
        } else {
            // Only positions changed, so the copies are reused. Section i is copy i - 1, since
            // section 0 is the template.
            for (size_t i = 1; i <= _cloneSections.size(); ++i) {
                if (!_cloneSections[i - 1] || _cloneSections[i - 1]->IsDestroyed()) continue;
                SectionEnds(i, a, b);
                Place(*_cloneSections[i - 1], _sectionMaterials[i - 1].get(), a, b);
            }
        }
    }
    _transitCountDirty = false;
    _transitValueDirty = false;
}

template <class Fn>
void ProjectileUVAnimation::ForEachSection(Fn&& fn) {
    if (Engine::GameObject* source = _cloneSource.get())
        fn(*source, size_t{0}, _sourceMaterial.get());
    // Copies are passed with index i + 1, the numbering SectionEnds expects; destroyed ones are
    // skipped.
    for (size_t i = 0; i < _cloneSections.size(); ++i)
        if (_cloneSections[i] && !_cloneSections[i]->IsDestroyed())
            fn(*_cloneSections[i], i + 1, _sectionMaterials[i].get());
}

void ProjectileUVAnimation::Update() {
    // A pause also stops the hold time, which adds up frame by frame. Blinking and scrolling read
    // the running clock, so they resume at its current phase.
    if (IsPause() || !_cloneSource) return;
    // All anchors are read first and the strip laid once: each setter would lay it again.
    bool followed = false;
    if (Engine::GameObject* go = _startObj.get()) {
        _startPos = go->transform()->position();
        followed = true;
    }
    if (Engine::GameObject* go = _endObj.get()) {
        _endPos = go->transform()->position();
        followed = true;
    }
    for (size_t i = 0; i < _transitObj.size() && i < _anchorPoints.size(); ++i)
        if (Engine::GameObject* go = _transitObj[i].get()) {
            const int32_t point = _anchorPoints[i];
            // Points can be removed after Start noted their places, so the index is checked before
            // it is used.
            if (point >= 0 && static_cast<size_t>(point) < _transitPos.size())
                _transitPos[point] = go->transform()->position();
            followed = true;
        }
    if (followed) {
        _transitValueDirty = true;
        RecalcStrip();
    }

    const float dt = Engine::Time::deltaTime();
    const double now = Engine::Time::timeAsDouble();
    // A hold time of zero or less keeps the strip until something else removes it.
    if (_holdTime > 0) {
        _totalShowTime += dt;
        // Removed at the end of the frame; this frame still draws.
        if (_totalShowTime > _holdTime) Destroy();
    }

    const double period = static_cast<double>(_breakTime) + _breakIntevalTime;
    if (_intermittent && period > 0) {
        // With _breakTime 2 and _breakIntevalTime 1 the period is 3: at time 7 the remainder 1
        // shows the strip, at 8.5 the remainder 2.5 hides it. This has to follow the layout above,
        // which moves the sections back into place.
        if (std::fmod(now, period) > _breakTime) {
            // Hidden sections are moved far away and stay active.
            const Engine::Vector3 parked(kMaxFloat, kMaxFloat, kMaxFloat);
            ForEachSection([&](Engine::GameObject& s, size_t, Engine::Material*) {
                s.transform()->set_position(parked);
            });
        } else {
            ForEachSection([&](Engine::GameObject& s, size_t index, Engine::Material*) {
                Engine::Vector3 a, b;
                SectionEnds(index, a, b);
                // A strip without anchors is not laid again each frame, so the parked sections
                // must be brought back here.
                s.transform()->set_position((a + b) * 0.5f);
            });
        }
    }

    if (!_textureList.empty()) {
        _frameSwitchTime += dt;
        // No rate, no flipping: the current frame stays.
        if (_FPS > 0 && _frameSwitchTime > 1.0f / _FPS) {
            _currentTexIndex = (_currentTexIndex + 1) % static_cast<int32_t>(_textureList.size());
            _frameSwitchTime = 0;
        }
        // Keeps the index within the list even if the list has become shorter since the last
        // frame.
        _currentTexIndex %= static_cast<int32_t>(_textureList.size());
        const auto& texture = _textureList[_currentTexIndex];
        ForEachSection([&](Engine::GameObject&, size_t, Engine::Material* m) {
            if (m) m->set_mainTexture(texture);
        });
    }

    if (_sliceLength > 0) {
        // A strip that does not move keeps its texture where it is.
        double u = 0;
        if (_sliceSpeed != 0) {
            // p is the time to scroll one slice. Length 2 at speed 4 gives 0.5 s, so at time 1.3
            // the remainder 0.3 makes u 0.6. A negative speed gives a negative u and scrolls the
            // other way.
            const double p = static_cast<double>(_sliceLength) / _sliceSpeed;
            u = std::fmod(now, p) / p;
        }
        ForEachSection([&](Engine::GameObject&, size_t, Engine::Material* m) {
            // u stays between -1 and 1 and is worked out in double, so the narrowing to float
            // loses little however long the clock has run.
            if (m) m->SetTextureOffset("_MainTex", {static_cast<float>(u), 0});
        });
    }
}

}  // namespace Kiv::B3::Base
