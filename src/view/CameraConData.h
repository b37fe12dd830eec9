#pragma once
// One flight of a camera sequence: from one camera to another in duation seconds.
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace Kiv {

struct CameraConData {
    Engine::WeakRef<Engine::Camera> fromCamera;
    Engine::WeakRef<Engine::Camera> toCamera;
    float duation = 1;
};

}  // namespace Kiv

namespace Engine {
// Templates write an entry as [fromCamera, toCamera] or [fromCamera, toCamera, duation].
template <>
struct ValueTraits<Kiv::CameraConData> {
    static Value To(const Kiv::CameraConData& d);
    static bool From(const Value& v, Kiv::CameraConData& out);
};
}  // namespace Engine
