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

private:
    // Whether the renderer's entry (at its slot) is in the list and not taken out.
    static bool Holds(const Renderer& renderer);
    // Drops what was taken out and renderers that are gone; the others learn their new slots.
    static void Compact();
};

}  // namespace Engine
