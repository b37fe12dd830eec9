#pragma once
// The GPU-instanced crowd player of one model. Its clips come from baked data loaded once
// (Prepare); until then it is not prepared: play requests are remembered and queries answer
// false or 0. Skinning itself is the renderer's; here live the clip table, playback, the clip
// events (sent by function name to the player's own object) and the model's levels of detail,
// whose vertex caches the manager keeps.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Kiv {

class HerdAnimation : public Engine::Behaviour {
public:
    struct AnimationInfo {
        std::string animationName;
        int32_t animationNameHash = 0;  // filled by Prepare from the name
        int32_t totalFrame = 0;
        int32_t fps = 30;
        bool loop = true;
        std::vector<Engine::AnimationEvent> events;  // times in seconds
    };
    struct LodInfo {
        std::vector<Engine::WeakRef<Engine::SkinnedMeshRenderer>> skinnedMeshRenderer;
        std::vector<Engine::WeakRef<Engine::MeshRenderer>> meshRenderer;
        std::vector<Engine::WeakRef<Engine::MeshFilter>> meshFilter;  // one per meshRenderer
    };

    static void RegisterTypes();
    // The clip-name hash of the baked data.
    static int32_t NameHash(std::string_view name);

    Engine::WeakRef<Engine::GameObject> prototype;  // its name identifies the model
    std::vector<LodInfo> lodInfo;
    std::vector<Engine::WeakRef<Engine::Transform>> bones;
    int32_t bonePerVertex = 4;
    int32_t _maxBoneSize = 150;

    // Loads the baked clips (sorted here by name hash), registers the levels' vertex caches and
    // plays the remembered clip, else clip 0.
    void Prepare(std::vector<AnimationInfo> clips);
    bool IsPrepared() const { return _prepared; }
    const std::vector<AnimationInfo>& aniInfo() const { return _aniInfo; }
    int32_t GetCurrentAnimationIndex() const { return _aniIndex; }
    float GetCurrentTime() const { return _time; }

    void PlayAnimation(const std::string& name);
    // A current clip that is not stopped keeps running; another starts from its first frame.
    void PlayAnimation(int32_t index);
    void Stop() { _stopped = true; }
    bool IsStopped() const { return _stopped; }

    bool IsPlayingAniByName(const std::string& aniName) const;
    bool HasAnimationInfo(const std::string& aniName) const;
    float GetAnimationDuration(const std::string& aniName) const;
    void SetAnimationSpeed(float aniSpeed) { _animationSpeed = aniSpeed; }
    float GetAnimationSpeed() const { return _animationSpeed; }

    // Registers the first level's vertex caches again (after its materials changed).
    void UpdateMeshVertexWhenChangeMaterial();
    // Moves playback on by deltaTime seconds (times the speed factor), firing clip events.
    void Advance(float deltaTime);

protected:
    void Start() override;
    void Update() override;

private:
    int32_t FindAnimationIndex(int32_t hash) const;
    void RegisterLod(const LodInfo& lod);

    std::vector<AnimationInfo> _aniInfo;
    bool _prepared = false;
    int32_t _aniIndex = -1;
    float _time = 0;
    bool _fresh = false;
    bool _stopped = false;
    float _animationSpeed = 1;
    std::string _cache2StartPlayAni;
    bool _hasCachedPlay = false;
};

}  // namespace Kiv
