#pragma once
// One flight of a camera sequence: from one camera to another in duation seconds.
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace Kiv {

struct CameraConData {
    Engine::WeakRef<Engine::Camera> fromCamera;
    Engine::WeakRef<Engine::Camera> toCamera;
    float duation = 1;
};

}  // namespace Kiv
