#pragma once
// Global shader values and the execution of command buffers. There is no GPU: executing a
// buffer applies its global values and appends its draws, with the target they went to, to a
// log that can be read back.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/CommandBuffer.h"

namespace Engine {

class Graphics {
public:
    struct Draw {
        std::shared_ptr<RenderTexture> target;  // null: the screen
        RenderCommand command;                  // the DrawRenderer command
        // Global values in force when the draw ran.
        std::map<std::string, Vector4> vectors;
        std::map<std::string, Matrix4x4> matrices;
        std::map<std::string, std::shared_ptr<RenderTexture>> textures;
    };

    static void ExecuteCommandBuffer(const CommandBuffer& buffer);
    static const std::vector<Draw>& draws();
    static int executedCount();
    static void ClearLog();

    static void SetGlobalVector(const std::string& name, const Vector4& v);
    static void SetGlobalMatrix(const std::string& name, const Matrix4x4& m);
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<RenderTexture> t);
    static Vector4 GetGlobalVector(const std::string& name);
    static Matrix4x4 GetGlobalMatrix(const std::string& name);  // identity when unset
    static std::shared_ptr<RenderTexture> GetGlobalTexture(const std::string& name);
    // Forgets every global value (and the log).
    static void Reset();

    // The projection as the device wants it; this device's clip space matches the engine's
    // (and a texture is addressed like the screen), so it is returned unchanged.
    static Matrix4x4 GetGPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture);

    // Colours are authored in gamma space; in a linear project they are converted for shaders.
    static bool linearColorSpace;
};

}  // namespace Engine
