#pragma once
// A handle to a loaded (or once loaded) scene. Copyable; reads as invalid after the scene is
// unloaded.
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : _handle(handle) {}

    int handle() const { return _handle; }
    bool IsValid() const;
    // Empty for an invalid scene.
    std::string name() const;
    std::string path() const;
    bool isLoaded() const;
    int rootCount() const;
    std::vector<std::shared_ptr<GameObject>> GetRootGameObjects() const;

    bool operator==(const Scene& other) const { return _handle == other._handle; }

private:
    int _handle = 0;
};

}  // namespace Engine
