#pragma once
// Once a frame, after LateUpdate: which enabled renderers some camera sees (their bounds against
// each camera's frustum and culling mask), sending "OnBecameVisible" and "OnBecameInvisible" to
// a renderer's object when that changes, and the tests of the culling groups. The pass hooks
// into the frame while anything is registered.
namespace Engine {

class CullingGroup;
class Renderer;

class VisibilityPass {
public:
    static void Add(Renderer* renderer);
    static void Remove(Renderer* renderer);
    static void Add(CullingGroup* group);
    static void Remove(CullingGroup* group);
    // The pass itself (the frame runs it).
    static void Run();
};

}  // namespace Engine
