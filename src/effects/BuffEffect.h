#pragma once
// The set of buff visuals on a character, one per template path, each placed by its record and
// sized or turned to the target as its buff record asks. Closing (DestroySelf, LeaveScene)
// takes the visuals away and shows the records' closing visuals for their own life; once the
// last is gone the buff destroys itself. It sends the finish only when it has no target.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "effects/BuffEffectInfo.h"
#include "effects/Effect.h"

namespace Kiv::B3::Base {

class BuffEffect : public Effect {
public:
    // One visual and its buff record (none when the template's record is of another type).
    class Item {
    public:
        std::shared_ptr<Engine::GameObject> effect;
        Engine::WeakRef<BuffEffectInfo> config;
    };
    // A closing visual: a new instance of the closing template, for its record's life on the
    // engine clock.
    class InnerEffect {
    public:
        InnerEffect(const std::shared_ptr<Engine::Object>& templ, int32_t attackerId,
                    int32_t targetId);
        // Counts the life down; true once the instance is gone.
        bool Step(float dt);
        void SetScale(const Engine::Vector3& scale);
        bool IsFinish() const { return _isFinish; }
        const std::shared_ptr<Engine::GameObject>& instance() const { return _effect; }
        // The instance destroyed, finished.
        void Close();

    private:
        Engine::WeakRef<BuffEffectInfo> _info;
        std::shared_ptr<Engine::GameObject> _effect;
        float _lifeTime = 0;
        bool _isFinish = false;
    };

    // Each call adds one template path.
    void InitAssetPath(const std::string& path) { _resourcePaths.push_back(path); }
    void Init(int32_t id) override;
    void Reset() override;
    // Every visual hidden or shown.
    void Hide(bool isHide) override;
    void LeaveScene() override { DestroySelf(); }
    // Lua may still destroy a buff that never closed: its visuals go back to the pool first.
    void Destroy() override;
    void Update() override;
    void SetPosition(const Engine::Vector3& position);
    // The local scale of every visual (or of the one of that path) that does not scale with
    // its target.
    void SetScale(const Engine::Vector3& scale);
    void SetScale(const std::string& path, const Engine::Vector3& scale);
    static void SetScale(Engine::GameObject* go, const BuffEffectInfo* info,
                         const Engine::Vector3& scale);
    // The closing: see the class comment.
    void DestroySelf();

    const std::vector<std::string>& resourcePaths() const { return _resourcePaths; }
    const std::vector<std::pair<std::string, Item>>& effects() const { return _effectsDict; }
    const std::vector<InnerEffect>& closing() const { return _effects; }

    // A yaw of a whole number of degrees in [-angle, angle).
    static Engine::Quaternion RandomYaw(int32_t angle);

private:
    std::vector<std::string> _resourcePaths;
    // In the order the paths were added.
    std::vector<std::pair<std::string, Item>> _effectsDict;
    bool _createEnd = false;
    std::vector<InnerEffect> _effects;
};

}  // namespace Kiv::B3::Base
