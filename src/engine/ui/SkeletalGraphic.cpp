/*
 * Ties an animation state to the graphic's life: Awake builds it from the data and Update advances
 * it. Initialize is the one place that replaces or drops the state, and it moves the generation on
 * each time.
 */
#include "engine/ui/SkeletalGraphic.h"

#include <mutex>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool g_registered = (SkeletalGraphic::RegisterType(), true);
}  // namespace

void SkeletalGraphic::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry::Get()
            .Register<SkeletalGraphic, Graphic>("Engine.SkeletalGraphic")
            .Field("skeletalData", &SkeletalGraphic::skeletalData)
            .Field("startingAnimation", &SkeletalGraphic::startingAnimation)
            .Field("startingLoop", &SkeletalGraphic::startingLoop)
            .Field("timeScale", &SkeletalGraphic::timeScale)
            .Field("freeze", &SkeletalGraphic::freeze)
            .Field("material", &SkeletalGraphic::material);
    });
}

void SkeletalGraphic::Initialize(bool overwrite) {
    if (_state && !overwrite) return;
    if (!IsAlive(skeletalData)) {
        // Losing a state counts as well, so ids taken from it no longer match the generation.
        if (_state) ++_generation;
        _state.reset();
        return;
    }
    _state = std::make_unique<SkeletalAnimationState>(skeletalData);
    ++_generation;
    // Looked up first because SetAnimation throws on an unknown name; here that just leaves track
    // 0 empty.
    if (!startingAnimation.empty() && skeletalData->FindAnimation(startingAnimation))
        _state->SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletalGraphic::Clear() {
    if (_state) _state->ClearTracks();
}

void SkeletalGraphic::Awake() {
    (void)g_registered;
    Initialize(false);
}

void SkeletalGraphic::Update() {
    // A timeScale of zero or below stands still, since the state ignores steps that aren't
    // positive.
    if (_state && !freeze) _state->Update(float(Time::deltaTime()) * timeScale);
}

}  // namespace Engine
