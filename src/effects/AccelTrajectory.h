#pragma once
// A straight chase of the target point that speeds up each frame, by steps at set times, with
// a vertical swing.
#include <cstdint>
#include <vector>

#include "effects/Trajectory.h"

namespace Kiv::B3::Base {

class AccelTrajectory : public Trajectory {
public:
    // From this time on, this much speed is added each frame.
    class AddSpeedNode {
    public:
        float timeNode = 0;
        float addSpeed = 0;
        bool operator<(const AddSpeedNode& other) const { return timeNode < other.timeNode; }
    };

    float _startSpeed = 0;
    float _addSpeed = 0;
    std::vector<AddSpeedNode> addSpeedNodes;
    float swing = 0;
    float wave = 0;

    void Start() override;
    void Update() override;
    Engine::Vector3 CalcPosition() override { return {}; }

private:
    float timer = 0;
    int32_t curNodeIndex = 0;
    int32_t nodeNum = 0;
};

}  // namespace Kiv::B3::Base
