#pragma once
// Ruin quads on the ground, from corner lists that Lua gives, each with an atlas page.
#include <array>
#include <cstdint>
#include <vector>

#include "world/grid/PostTipsBase.h"

namespace Kiv {

struct BuildingRuinsUvData {
    std::array<Engine::Vector3, 4> _vertices;
    int32_t _pageIndex = 0;
};

class BuildingRuins : public PostTipsBase {
public:
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Vector2> uvs;
    std::vector<int32_t> triangles;
    std::vector<BuildingRuinsUvData> ruinsDatas;

    void AddUvData(const Engine::Vector3& ver1, const Engine::Vector3& ver2,
                   const Engine::Vector3& ver3, const Engine::Vector3& ver4, int32_t index);
    void ClearRuinsUvData() { ruinsDatas.clear(); }
    void SetRuinsUvPageCount(int32_t count) { _ruinsPageCount = count; }
    void UpdateDataToMesh() override;

private:
    int32_t _ruinsPageCount = 1;
    Corners _corners{};
};

}  // namespace Kiv
