#pragma once
// A beam drawn as a strip of flat sections that face the camera: the first child of the object is
// the section from the start to the first transit point, copies of it span the transit points and
// the last one reaches the end. The texture tiles by length and scrolls on the engine clock, can
// flip through a list of frames, blink and remove the strip after a hold time.
#include <memory>
#include <vector>

#include "effects/ProjectileBase.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Transform.h"

namespace Kiv::B3::Base {

class ProjectileUVAnimation : public ProjectileBase {
public:
    static void RegisterTypes();
    // Where a hidden strip waits (on each axis).
    static constexpr float kMaxFloat = 10000;

    std::vector<std::shared_ptr<Engine::Texture2D>> _textureList;
    int32_t _FPS = 2;
    float _sliceLength = 4;
    float _sliceWidth = 1;
    float _sliceSpeed = 1;
    float _holdTime = -1;
    bool _intermittent = false;
    float _breakTime = 0;
    float _breakIntevalTime = 0;
    Engine::WeakRef<Engine::GameObject> _startObj;
    Engine::WeakRef<Engine::GameObject> _endObj;
    std::vector<Engine::WeakRef<Engine::GameObject>> _transitObj;

    void SetStartPosition(const Engine::Vector3& p) override;
    void SetEndPosition(const Engine::Vector3& p) override;
    void SetSpeed(float speed) override { _sliceSpeed = speed; }
    // A negative order, or one past the last point, appends.
    void AddTransitPos(const Engine::Vector3& point, int32_t order, bool updateLink);
    void UpdateTransitPos(const Engine::Vector3& point, int32_t order, bool updateLink);
    void RemoveTransitPos(int32_t order, bool updateLink);
    void RemoveAllTransitPos(bool updateLink);
    bool IsFinished() const override { return _isFinished; }
    // Removes the whole strip, its object included.
    void Destroy() override;
    // Lays the sections through the points: rebuilt when the point count changed, re-placed when
    // only the points moved.
    void RecalcStrip();

    Engine::GameObject* cloneSource() const { return _cloneSource.get(); }
    const std::vector<std::shared_ptr<Engine::GameObject>>& cloneSections() const {
        return _cloneSections;
    }
    const std::vector<Engine::Vector3>& transitPos() const { return _transitPos; }
    int32_t currentTexIndex() const { return _currentTexIndex; }

protected:
    void Awake() override { TakeSource(); }
    void Start() override;
    void Update() override;
    // The strip lives as long as its object: showing it again or pooling it keeps its sections.
    void OnEnable() override;
    void OnDisable() override {}

private:
    void TakeSource();
    // The points section index spans: 0 is the source, i > 0 is _cloneSections[i - 1].
    void SectionEnds(size_t index, Engine::Vector3& a, Engine::Vector3& b) const;
    void Place(Engine::GameObject& section, Engine::Material* material, const Engine::Vector3& a,
               const Engine::Vector3& b);
    void DestroySections();
    // fn(section, index, its material or nullptr) for the source, then every live copy.
    template <class Fn>
    void ForEachSection(Fn&& fn);

    Engine::WeakRef<Engine::Transform> mainCameraTran;
    int32_t _currentTexIndex = 0;
    float _frameSwitchTime = 0;
    float _totalShowTime = 0;
    bool _isFinished = false;
    Engine::Vector3 _startPos{0, 0, 0};
    Engine::Vector3 _endPos{0, 0, 1};
    std::vector<Engine::Vector3> _transitPos;
    Engine::WeakRef<Engine::GameObject> _cloneSource;
    std::vector<std::shared_ptr<Engine::GameObject>> _cloneSections;
    // Each section's material, taken once with the section: the strip writes them every frame.
    // _sectionMaterials[i] belongs to _cloneSections[i].
    Engine::WeakRef<Engine::Material> _sourceMaterial;
    std::vector<Engine::WeakRef<Engine::Material>> _sectionMaterials;
    // Per _transitObj entry, the transit point Start appended for it (-1: none, it was unset).
    std::vector<int32_t> _anchorPoints;
    bool _transitCountDirty = true;
    bool _transitValueDirty = true;
    bool _sourceTaken = false;
};

}  // namespace Kiv::B3::Base
