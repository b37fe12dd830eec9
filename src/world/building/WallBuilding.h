#pragma once
// One cell of a wall: a building whose model carries, besides the wall body (the child named
// like the template), link pieces that join it to a neighbour ("link" in the name; "two" for the
// other axis). Lua decides which links show; the piece turns only its body. Walls do no
// per-frame work: the component disables itself at creation.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "world/building/Building.h"

namespace Engine {
class NavMeshObstacle;
}

namespace Kiv::B3::Base {

class WallBuilding : public Building {
public:
    // The obstacle of a link piece without a box collider.
    static constexpr Engine::Vector3 kDefaultLinkObstacleSize{1, 2, 1};

    // Atlas page of the link shadow (0 = none), read by the ground meshes.
    int32_t _linkBottomShadowIndex = 0;
    // Atlas page of the link plate, kept for Lua.
    int32_t _linkBottomIndex = 0;

    bool IsWallBuilding() const override { return true; }
    // A child of the model root, or a "/" path below it.
    void SetLinkActive(const std::string& linkName, bool state) override;
    // Turns the body only; the node, the links and the batching stay.
    void Rotateto(const Engine::Quaternion& rot) override;
    // The footprint's corners starting one corner earlier: the atlas page a quarter turn round.
    virtual std::vector<Engine::Vector3> GetRotateBottomsEdgePos(const Engine::Vector3& pos) const;
    // Four corners per visible link piece, in child order.
    virtual std::vector<Engine::Vector3> GetLinkEdgePos() const;
    // The link pieces that are active themselves, and all of them, in child order.
    std::vector<Engine::Transform*> VisibleLink() const;
    std::vector<Engine::Transform*> GetAllLinks() const;
    // A carving box on every link piece that has no obstacle yet.
    void InitLinkObstacle();
    void SetCastShadow(int32_t castingMode) override;
    void ChangeMaterialsUseOldMainTexture(const std::string& matPath) override;
    void InitAnimationPlayer() override;
    void SetLinkBottomDatas(int32_t bottomIndex, int32_t shadowIndex) {
        _linkBottomIndex = bottomIndex;
        _linkBottomShadowIndex = shadowIndex;
    }
    int32_t GetLinkBottomIndex() const { return _linkBottomIndex; }
    int32_t GetLinkBottomShadowIndex() const { return _linkBottomShadowIndex; }
    void SetLinkShadowState(bool state) { _linkShadowState = state; }
    bool GetLinkShadowState() const { return _linkShadowState; }

protected:
    void Awake() override;
    // What the piece changed on its pooled model goes back before the model does.
    void OnReleaseBaseModel() override;

private:
    std::vector<Engine::Transform*> Links(bool visibleOnly) const;
    // The active renderers under the piece's node: mesh ones, else skinned ones.
    std::vector<std::shared_ptr<Engine::Renderer>> BodyRenderers() const;

    bool _linkShadowState = true;
    std::vector<Engine::WeakRef<Engine::NavMeshObstacle>> _linkObstacles;
    std::vector<std::pair<Engine::WeakRef<Engine::Transform>, Engine::Quaternion>> _bodyRotations;
    std::vector<std::pair<Engine::WeakRef<Engine::Renderer>, Engine::ShadowCastingMode>> _castModes;
    // Each swapped renderer's materials from before its first swap.
    std::vector<std::pair<Engine::WeakRef<Engine::Renderer>, MaterialList>> _swappedMaterials;
};

}  // namespace Kiv::B3::Base
