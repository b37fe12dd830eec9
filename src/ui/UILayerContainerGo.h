#pragma once
// One state's group of objects for UIActiveInLayer. Templates write a container as
// [Type, ChildCount, [object, ...]].
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UILayerContainerType.h"

namespace Kiv {

struct GoEntry {
    GoEntry() = default;
    explicit GoEntry(Engine::GameObject* g) : go(g) {}
    Engine::WeakRef<Engine::GameObject> go;
};

struct UILayerContainerGo {
    UILayerContainerType Type = UILayerContainerType::None;
    int32_t ChildCount = 0;
    std::vector<GoEntry> ChildList;
};

}  // namespace Kiv

namespace Engine {
template <>
struct ValueTraits<Kiv::UILayerContainerGo> {
    static Value To(const Kiv::UILayerContainerGo& c);
    static bool From(const Value& v, Kiv::UILayerContainerGo& out);
};
}  // namespace Engine
