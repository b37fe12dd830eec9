#pragma once
// A building-area overlay on a grid of its own, sized like the process-wide one, whose masks
// take the grid's own form (a bit for each occupied position).
#include <cstdint>

#include "world/grid/PostTipsArea.h"

namespace Kiv {

class NewCanPostTipsArea : public PostTipsArea {
public:
    EdgeNullState GetEdgeNullState(int32_t x, int32_t y) override;
    void InitPostMapData() override;
    void UpdateMapData(int32_t x, int32_t y, int32_t state);
};

}  // namespace Kiv
