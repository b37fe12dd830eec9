/*
 * Holds the walkable navigation area's name as a compile-time string constant.
 */
#pragma once

namespace Kiv {

class NavMeshAreaName {
public:
    static constexpr const char* kWalkable = "Walkable";
};

}  // namespace Kiv
