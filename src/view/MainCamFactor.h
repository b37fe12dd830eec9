#pragma once
// The tuning table of the main, battle and legion cameras. Lua creates one, may change any field
// and hands it to a controller, which keeps the same table: later changes take effect at once.
// Heights are world units, angles degrees. Fields marked "Lua only" carry values for the scripts.
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class MainCamFactor : public Engine::Object {
public:
    std::string TypeName() const override { return "Kiv.MainCamFactor"; }

    Engine::Vector3 mainPos{-32.99f, 33, 28.27f};    // Lua only
    int mainAnimId = -1;                             // Lua only
    int mainAgainAnimId = -1;                        // Lua only
    Engine::Vector3 battlePos{-35.64f, 33, 41.96f};  // Lua only
    int battleAnimId = -1;                           // Lua only

    float minY = 25;
    float maxY = 45;
    float rotateX = 45;
    float rotateY = 140;
    float bounceZoomYForMinY = 2;
    float bounceZoomYForMaxY = 2;
    float dragMinSensitivity = 2;
    float dragMaxSensitivity = 4.5f;
    float minXForMinY = -25;
    float maxXForMinY = 48;
    float minZForMinY = -65;
    float maxZForMinY = 10;
    float minXForMaxY = -10;
    float maxXForMaxY = 25;
    float minZForMaxY = -55;
    float maxZForMaxY = -5;
    float autoZoomFactor1 = 0.9f;
    float autoZoomFactor2 = 0.85f;
    float autoMoveFactor1 = 1;  // Lua only
    float autoMoveFactor2 = 0.7f;
    float bounceZoomFactor = 0.07f;
    float moveFactor = 0.35f;
    float zoomFactor = 4;
    float fieldOfViewForMinY = 20;
    float fieldOfViewForMaxY = 40;
    float dragSmooth = 20;
    float autoMoveThreshold = 0.1f;
    float deltaThreshold = 30;  // Lua only

    // The legion camera's orthographic map view.
    float orthographicSize = 0;
    float orthographicMapWidth = 0;
    float orthographicMapHeight = 0;
    float minOrthographicSize = 0;
    float maxOrthographicSize = 0;
};

}  // namespace Kiv
